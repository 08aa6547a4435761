#include "platform/host/PropertyPageHost.h"
#include "platform/host/PropertyPage.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// A page editing one number ("Size") of the first selected control, held as a
// dynamic property so the test can see exactly what was written.
class SizePage final : public PropertyPage {
public:
    // The lambda runs on any change of the box's value, whether typed by a user or set from code.
    SizePage() : PropertyPage(QStringLiteral("Size")), m_box(new QSpinBox(this)) {
        m_box->setRange(-100, 100);
        connect(m_box, &QSpinBox::valueChanged, this, [this] { setChanged(true); });
    }

    void SelectionChanged() override {
        ++loads;
        if (SelectedControls().isEmpty())
            return;
        m_box->setValue(SelectedControls().first()->property("Size").toInt());
        // Must come after setValue(): loading a different number fires valueChanged and marks the
        // page changed, although the user edited nothing.
        setChanged(false);
    }
    void ApplyChanges() override {
        ++applies;
        // The box itself accepts negatives down to -100, so the refusal happens here, before
        // anything is written. The exception's text is what the user gets to read.
        if (m_box->value() < 0)
            throw std::range_error("Size must not be negative");
        // Needs a selected control, since first() on an empty list is invalid; the host does not
        // call this without a selection.
        SelectedControls().first()->setProperty("Size", m_box->value());
    }

    QSpinBox* box() const { return m_box; }
    int loads = 0;
    int applies = 0;

private:
    QSpinBox* m_box;
};

class PropertyPageHostTest : public ::testing::Test {
protected:
    PropertyPageHostTest() : host(boxes), page(new SizePage) {
        host.addPage(page);
        first.setProperty("Size", 5);
        second.setProperty("Size", 9);
    }

    // Declared before host, which is constructed with it, so it is built earlier and destroyed
    // later.
    ScriptedMessageBoxes boxes;
    PropertyPageHost host;
    SizePage* page; // owned by host
    QObject first;
    QObject second;
};

} // namespace

TEST_F(PropertyPageHostTest, SelectingLoadsThePagesAndApplyIsOfferedOnlyAfterAnEdit) {
    host.setSelectedControls({&first, &second});
    EXPECT_EQ(page->loads, 1);
    EXPECT_EQ(page->SelectedControls(), QList<QObject*>({&first, &second}));
    EXPECT_EQ(page->box()->value(), 5);
    EXPECT_FALSE(page->Changed());
    EXPECT_FALSE(host.applyButton()->isEnabled());
    EXPECT_EQ(host.tabs()->tabText(0), QStringLiteral("Size"));

    page->box()->setValue(7);
    EXPECT_TRUE(page->Changed());
    EXPECT_TRUE(host.applyButton()->isEnabled());
}

TEST_F(PropertyPageHostTest, ApplyWritesTheEditsAndKeepsTheDialogOpen) {
    host.show();
    host.setSelectedControls({&first, &second});
    page->box()->setValue(7);
    QTest::mouseClick(host.applyButton(), Qt::LeftButton);

    EXPECT_EQ(page->applies, 1);
    EXPECT_EQ(first.property("Size").toInt(), 7);
    // SizePage writes to the first control alone, so the second keeps its 9.
    EXPECT_EQ(second.property("Size").toInt(), 9);
    EXPECT_FALSE(page->Changed());
    EXPECT_FALSE(host.applyButton()->isEnabled());
    EXPECT_TRUE(host.isVisible());

    // A page without edits is not asked to write.
    EXPECT_TRUE(host.applyChanges());
    EXPECT_EQ(page->applies, 1);
}

TEST_F(PropertyPageHostTest, OkWritesAndClosesCancelClosesWithoutWriting) {
    host.show();
    host.setSelectedControls({&first});
    page->box()->setValue(3);
    QTest::mouseClick(host.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(host.result(), QDialog::Rejected);
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(page->applies, 0);
    EXPECT_EQ(first.property("Size").toInt(), 5);

    host.show();
    // Selecting again loads 5 over the discarded 3. Without that reload the box would already hold
    // 3, and setting 3 would signal no edit.
    host.setSelectedControls({&first});
    page->box()->setValue(3);
    QTest::mouseClick(host.okButton(), Qt::LeftButton);
    EXPECT_EQ(host.result(), QDialog::Accepted);
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(first.property("Size").toInt(), 3);
}

TEST_F(PropertyPageHostTest, RefusedSettingIsReportedAndOkKeepsTheDialogOpen) {
    host.show();
    host.setSelectedControls({&first});
    // Within the box's range, so the value gets as far as ApplyChanges() and is refused there.
    page->box()->setValue(-4);
    QTest::mouseClick(host.okButton(), Qt::LeftButton);

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Size must not be negative"));
    EXPECT_EQ(boxes.shown().at(0).icon, MessageBoxes::Icon::Stop);
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(page->Changed());
    EXPECT_TRUE(host.applyButton()->isEnabled());
    EXPECT_EQ(first.property("Size").toInt(), 5);
}

TEST_F(PropertyPageHostTest, NothingIsWrittenWithoutSelection) {
    host.setSelectedControls({});
    // An empty selection is still announced to the page once, which lets it react to having no
    // controls.
    EXPECT_EQ(page->loads, 1);
    page->box()->setValue(8);
    EXPECT_TRUE(host.applyChanges());
    EXPECT_EQ(page->applies, 0);
    // Having nothing to write to counts as success, yet the edit stays pending.
    EXPECT_TRUE(page->Changed());
}

TEST_F(PropertyPageHostTest, DestroyedControlLeavesTheSelection) {
    auto doomed = std::make_unique<QObject>();
    host.setSelectedControls({doomed.get(), &second});
    // No new selection is made after this: the destroyed object has to drop out of the list by
    // itself, or the page would hold a dangling pointer.
    doomed.reset();
    EXPECT_EQ(page->SelectedControls(), QList<QObject*>({&second}));
}
