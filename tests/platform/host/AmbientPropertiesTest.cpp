/*
 * Checks how a hosted control learns about its surroundings and how its property changes are
 * permitted and announced. The ambient tests build real widgets and compare the answers with the
 * parent's font and palette, or with the application's when there is no parent. The site tests
 * drive a ControlSite directly, then through BoundControl: attach() links the two, the site's rule
 * decides whether a change goes ahead, and the control's signal comes out again as the site's own.
 */
#include "platform/host/AmbientProperties.h"
#include "platform/host/ControlSite.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The smallest control with a data-binding hook: asks before a change, reports after it.
class BoundControl : public QObject {
    Q_OBJECT
public:
    // An empty function counts as no query, and change() then goes ahead unasked.
    void setCanPropertyChange(std::function<bool(const QString&)> query) {
        m_query = std::move(query);
    }
    // A refusal returns false before the signal is sent, so listeners hear of accepted changes
    // only.
    bool change(const QString& name) {
        if (m_query && !m_query(name))
            return false;
        emit PropertyChanged(name);
        return true;
    }

signals:
    void PropertyChanged(const QString& name);

private:
    std::function<bool(const QString&)> m_query;
};

} // namespace

TEST(AmbientProperties, ComeFromTheParentWidgetAsItIsNow) {
    QWidget form;
    QFont formFont(QStringLiteral("DejaVu Serif"));
    formFont.setPointSize(11);
    form.setFont(formFont);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(10, 20, 30));
    palette.setColor(QPalette::WindowText, QColor(200, 100, 50));
    form.setPalette(palette);
    QWidget control(&form);
    control.setObjectName(QStringLiteral("Calendar1"));

    const AmbientProperties ambient(&control);
    EXPECT_EQ(ambient.font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(ambient.font().pointSize(), 11);
    EXPECT_EQ(ambient.backColor(), QColor(10, 20, 30));
    EXPECT_EQ(ambient.foreColor(), QColor(200, 100, 50));
    EXPECT_EQ(ambient.displayName(), QStringLiteral("Calendar1"));

    // A later change of the container is seen at the next question.
    formFont.setPointSize(14);
    form.setFont(formFont);
    EXPECT_EQ(ambient.font().pointSize(), 14);
}

TEST(AmbientProperties, WithoutContainerAreTheApplicationDefaults) {
    QWidget control;
    const AmbientProperties ambient(&control);
    EXPECT_EQ(ambient.font(), QApplication::font());
    EXPECT_EQ(ambient.backColor(), QApplication::palette().color(QPalette::Window));
    EXPECT_EQ(ambient.foreColor(), QApplication::palette().color(QPalette::WindowText));
}

TEST(ControlSite, AllowsEveryChangeUnlessTheHostRuleRefuses) {
    ControlSite site;
    EXPECT_TRUE(site.canPropertyChange(QStringLiteral("Value")));

    site.setPermission([](const QString& name) { return name != QStringLiteral("Value"); });
    EXPECT_FALSE(site.canPropertyChange(QStringLiteral("Value")));
    EXPECT_TRUE(site.canPropertyChange(QStringLiteral("Day")));

    // An empty function takes the rule away, so the name refused above is allowed again.
    site.setPermission({});
    EXPECT_TRUE(site.canPropertyChange(QStringLiteral("Value")));
}

TEST(ControlSite, PassesChangeNoticesOnToListeners) {
    ControlSite site;
    QSignalSpy spy(&site, &ControlSite::propertyChangeNotified);
    site.propertyChanged(QStringLiteral("Value"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("Value"));
}

TEST(ControlSite, AttachedControlAsksTheSiteUntilTheSiteIsGone) {
    BoundControl control;
    // Held by pointer so that the site can be destroyed while the control lives on.
    auto site = std::make_unique<ControlSite>();
    site->attach(&control);
    QSignalSpy spy(site.get(), &ControlSite::propertyChangeNotified);
    site->setPermission([](const QString&) { return false; });
    EXPECT_FALSE(control.change(QStringLiteral("Value")));
    site->setPermission({});
    EXPECT_TRUE(control.change(QStringLiteral("Value")));
    // Two changes were tried, but the refused one sent no notice.
    EXPECT_EQ(spy.count(), 1);

    // The refusing rule is still set when the site dies, so a true result afterwards shows that
    // the control no longer asks it.
    site->setPermission([](const QString&) { return false; });
    site.reset();
    EXPECT_TRUE(control.change(QStringLiteral("Value")));
}

#include "AmbientPropertiesTest.moc"
