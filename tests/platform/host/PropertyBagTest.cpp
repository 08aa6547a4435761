/*
 * Checks a store of named values that keeps an entry only where it differs from the default given
 * at writing. The tests write through writeProperty(), then look at the result with
 * readProperty(), contains(), count() and names(), often under a different spelling of the name.
 * Reading takes a fallback of its own, so a left-out value comes back correctly only if reader and
 * writer agree on the default. The last test checks sameValue(), the comparison of two variants,
 * on its own.
 */
#include "platform/host/PropertyBag.h"
#include "tests/support/QtPrinters.h"

#include <QFont>
#include <gtest/gtest.h>

TEST(PropertyBag, NamesAreMatchedWithoutCase) {
    PropertyBag bag;
    // The value 0 is kept because it differs from the default 1; reading with fallback 1 therefore
    // tells a stored 0 from a missing entry.
    bag.writeProperty(QStringLiteral("DayNameFormat"), 0, 1);
    EXPECT_EQ(bag.readProperty(QStringLiteral("daynameformat"), 1).toInt(), 0);
    EXPECT_TRUE(bag.contains(QStringLiteral("DAYNAMEFORMAT")));

    // Writing again under another spelling replaces the one entry.
    bag.writeProperty(QStringLiteral("daynameformat"), 2, 1);
    EXPECT_EQ(bag.count(), 1);
    EXPECT_EQ(bag.readProperty(QStringLiteral("DayNameFormat"), 1).toInt(), 2);
}

TEST(PropertyBag, ValueEqualToItsDefaultIsLeftOut) {
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("StartOfWeek"), 0, 0);
    bag.writeProperty(QStringLiteral("ShowIterrationButtons"), true, true);
    bag.writeProperty(QStringLiteral("DayColor"), 0u, 0); // unsigned colour, signed default
    EXPECT_TRUE(bag.isEmpty());
    EXPECT_EQ(bag.readProperty(QStringLiteral("StartOfWeek"), 0).toInt(), 0);
    EXPECT_EQ(bag.readProperty(QStringLiteral("ShowIterrationButtons"), true).toBool(), true);

    // A stored value that is set back to its default disappears from the store.
    bag.writeProperty(QStringLiteral("StartOfWeek"), 3, 0);
    ASSERT_TRUE(bag.contains(QStringLiteral("StartOfWeek")));
    bag.writeProperty(QStringLiteral("startofweek"), 0, 0);
    EXPECT_FALSE(bag.contains(QStringLiteral("StartOfWeek")));
    // The fallback 7 comes back, neither the earlier 3 nor the written default 0: nothing is left
    // in the bag.
    EXPECT_EQ(bag.readProperty(QStringLiteral("StartOfWeek"), 7).toInt(), 7);
}

TEST(PropertyBag, ValueWithoutDefaultIsAlwaysStored) {
    PropertyBag bag;
    // With no default to compare with, even 0 is stored, and the fallback 15 below is not used.
    bag.writeProperty(QStringLiteral("Day"), 0);
    bag.writeProperty(QStringLiteral("ShowIterrationButtons"), false, true);
    EXPECT_EQ(bag.count(), 2);
    EXPECT_EQ(bag.readProperty(QStringLiteral("day"), 15).toInt(), 0);
    EXPECT_EQ(bag.readProperty(QStringLiteral("showiterrationbuttons"), true).toBool(), false);
}

TEST(PropertyBag, KeepsTheOrderOfFirstWriting) {
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Day"), 1);
    bag.writeProperty(QStringLiteral("Month"), 2);
    bag.writeProperty(QStringLiteral("Year"), 1999);
    // Rewriting changes the value but neither the position nor the spelling: the name stays first,
    // as Day.
    bag.writeProperty(QStringLiteral("day"), 3);
    EXPECT_EQ(bag.names(), QStringList({QStringLiteral("Day"), QStringLiteral("Month"),
                                        QStringLiteral("Year")}));
}

TEST(PropertyBag, FontsEqualToTheDefaultAreLeftOut) {
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(8.25);
    QFont bold = base;
    bold.setBold(true);

    PropertyBag bag;
    bag.writeProperty(QStringLiteral("DayFont"), QVariant::fromValue(base),
                      QVariant::fromValue(base));
    // Bold is the one difference from the default, and it is enough for the font to be stored.
    bag.writeProperty(QStringLiteral("DayNameFont"), QVariant::fromValue(bold),
                      QVariant::fromValue(base));
    EXPECT_FALSE(bag.contains(QStringLiteral("DayFont")));
    ASSERT_TRUE(bag.contains(QStringLiteral("DayNameFont")));
    EXPECT_TRUE(bag.readProperty(QStringLiteral("daynamefont")).value<QFont>().bold());
}

TEST(PropertyBag, SameValueComparesAcrossIntegerTypesButNotAcrossKinds) {
    struct Case {
        QVariant a, b;
        bool same;
    };
    // Signed and unsigned integers compare by value, and a boolean compares with a number by
    // truth, so true equals -1. Text never equals a number here: "0" and 0 differ, although the
    // text could be converted.
    const Case cases[] = {
        {QVariant(1), QVariant(1u), true},
        {QVariant(-1), QVariant(qint64(-1)), true},
        {QVariant(true), QVariant(-1), true},
        {QVariant(false), QVariant(0), true},
        {QVariant(false), QVariant(true), false},
        {QVariant(2), QVariant(3), false},
        {QVariant(QStringLiteral("0")), QVariant(0), false},
        {QVariant(QStringLiteral("a")), QVariant(QStringLiteral("a")), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PropertyBag::sameValue(c.a, c.b), c.same)
            << c.a.toString().toStdString() << " vs " << c.b.toString().toStdString();
    }
}
