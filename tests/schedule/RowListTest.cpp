/*
 * Takes one RowList through adding, rewriting, selecting, removing and clearing rows; rows count
 * from 1, and each step builds on the rows the last one left.
 */
#include "schedule/RowList.h"
#include "tests/support/QtPrinters.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(RowList, AddWriteSelectAndRemoveKeepRowNumbersConsistent) {
    RowList list;
    QSignalSpy removed(&list, &RowList::rowRemoved);
    EXPECT_EQ(list.add(0, QStringLiteral("07:00"), QStringLiteral("A")), 1);
    EXPECT_EQ(list.add(1, QStringLiteral("08:00"), QStringLiteral("B")), 2);
    EXPECT_EQ(list.add(2, QStringLiteral("09:00"), QStringLiteral("C")), 3);

    list.setSubItem(2, QStringLiteral("B2"));
    // The leading 1 is the value given to add(), not the row number.
    EXPECT_EQ(list.row(2), (RowList::Row{1, QStringLiteral("08:00"), QStringLiteral("B2")}));
    EXPECT_EQ(list.text(1), QStringLiteral("07:00"));

    list.setSelected(2);
    // Row 3 moves up to 2 and the selection falls to 0, so the second removeSelected() finds
    // nothing.
    list.removeSelected();
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.text(2), QStringLiteral("09:00"));
    EXPECT_EQ(list.selected(), 0);
    EXPECT_EQ(removed.count(), 1);

    list.removeSelected(); // nothing selected: nothing happens
    EXPECT_EQ(list.count(), 2);
    EXPECT_THROW(list.row(3), std::out_of_range);

    list.clear();
    EXPECT_EQ(list.count(), 0);
}
