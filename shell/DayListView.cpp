#include "shell/DayListView.h"

#include "platform/host/Twips.h"
#include "schedule/RowList.h"
#include "settings/Recipients.h"
#include "shell/ImageList.h"

#include <QHeaderView>
#include <QPixmap>
#include <QStyle>
#include <algorithm>

DayListView::DayListView(RowList& rows, const ImageList& pictures, QWidget* parent)
    : QTreeWidget(parent), m_rows(rows), m_pictures(pictures) {
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Message")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    QPixmap blank(iconSize());
    blank.fill(Qt::transparent);
    m_blank = QIcon(blank);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // A picture and "hh:mm" side by side, also where the desktop's font is
    // wider than the one the column was measured for.
    const int timeWidth =
        iconSize().width() + fontMetrics().horizontalAdvance(QStringLiteral("88:88")) +
        2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    setColumnWidth(0, std::max(Twips::toPixels(TimeColumnTwips), timeWidth));

    connect(&m_rows, &RowList::reset, this, &DayListView::rebuild);
    connect(&m_rows, &RowList::rowAdded, this, &DayListView::onRowAdded);
    connect(&m_rows, &RowList::rowChanged, this, &DayListView::onRowChanged);
    connect(&m_rows, &RowList::rowRemoved, this, &DayListView::onRowRemoved);
    connect(&m_rows, &RowList::selectionChanged, this, &DayListView::onListSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &DayListView::onViewSelection);
    rebuild();
}

void DayListView::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    fitMessageColumn();
}

namespace {

// A text keeps the style's focus-frame margin plus one pixel on each side.
int textMargin(const QWidget* view) {
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

// The names of an item's recipients as the column shows them.
QString shownRecipients(const QString& field) {
    return Recipients::namesOf(field).join(QStringLiteral(", "));
}

} // namespace

void DayListView::setRecipientsShown(bool shown) {
    if (shown == recipientsShown())
        return;
    if (shown) {
        setColumnCount(3);
        setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Message"), QStringLiteral("To")});
        // Seen between the time and the message: after a long message, for
        // which the list scrolls sideways, it would be out of sight.
        header()->moveSection(header()->visualIndex(2), 1);
    } else {
        setColumnCount(2);
    }
    rebuild();
}

int DayListView::toColumnWidth() const {
    // As wide as its longest names, within a third of the list.
    int longest = header()->sectionSizeHint(2);
    for (int row = 0; row < topLevelItemCount(); ++row)
        longest = std::max(longest, fontMetrics().horizontalAdvance(topLevelItem(row)->text(2)) +
                                        textMargin(this));
    return std::min(longest, std::max(header()->sectionSizeHint(2), viewport()->width() / 3));
}

void DayListView::fitMessageColumn() {
    int room = viewport()->width() - columnWidth(0);
    if (recipientsShown()) {
        const int to = toColumnWidth();
        setColumnWidth(2, to);
        room -= to;
    }
    const int margin = textMargin(this);
    int longest = header()->sectionSizeHint(1);
    for (int row = 0; row < topLevelItemCount(); ++row)
        longest =
            std::max(longest, fontMetrics().horizontalAdvance(topLevelItem(row)->text(1)) + margin);
    setColumnWidth(1, std::max(room, longest));
}

void DayListView::fillItem(QTreeWidgetItem* item, int number) const {
    const RowList::Row& row = m_rows.row(number);
    // A row without a picture keeps the picture's room, so all times line up.
    const QIcon picture = m_pictures.picture(row.icon);
    item->setIcon(0, picture.isNull() ? m_blank : picture);
    item->setText(0, row.text);
    item->setText(1, row.subItem);
    if (recipientsShown()) {
        item->setText(2, shownRecipients(row.recipients));
        item->setToolTip(2, item->text(2));
    }
}

void DayListView::rebuild() {
    m_following = true;
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(m_rows.count());
    for (int number = 1; number <= m_rows.count(); ++number) {
        auto* item = new QTreeWidgetItem;
        fillItem(item, number);
        items.append(item);
    }
    addTopLevelItems(items);
    m_following = false;
    fitMessageColumn();
    onListSelection(m_rows.selected());
}

void DayListView::onRowAdded(int number) {
    auto* item = new QTreeWidgetItem;
    fillItem(item, number);
    m_following = true;
    insertTopLevelItem(number - 1, item);
    m_following = false;
    fitMessageColumn();
}

void DayListView::onRowChanged(int number) {
    if (QTreeWidgetItem* item = topLevelItem(number - 1))
        fillItem(item, number);
    fitMessageColumn();
}

void DayListView::onRowRemoved(int number) {
    m_following = true;
    delete takeTopLevelItem(number - 1);
    m_following = false;
    fitMessageColumn();
    onListSelection(m_rows.selected());
}

void DayListView::onListSelection(int number) {
    m_following = true;
    QTreeWidgetItem* item = number > 0 ? topLevelItem(number - 1) : nullptr;
    if (item) {
        setCurrentItem(item);
        item->setSelected(true);
    } else {
        clearSelection();
    }
    m_following = false;
}

void DayListView::onViewSelection() {
    if (m_following)
        return;
    const QList<QTreeWidgetItem*> chosen = selectedItems();
    m_rows.setSelected(chosen.isEmpty() ? 0 : indexOfTopLevelItem(chosen.first()) + 1);
}
