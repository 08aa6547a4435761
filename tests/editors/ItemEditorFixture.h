#pragma once

#include "editors/ItemEditorInputs.h"
#include "platform/DateFormat.h"
#include "schedule/DayFileNames.h"
#include "schedule/DayFiles.h"
#include "schedule/RecordReader.h"
#include "schedule/RowList.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// An item dialog over a main-window stand-in: the day list, the day files of
// a temporary program folder, scripted message boxes and the selected date.
// Keys go to whichever control has the focus, as the user's would.
class ItemEditorFixture : public ::testing::Test {
protected:
    using Record = RecordReader::Record;
    using Icon = MessageBoxes::Icon;

    // What the main window passes when `date` is selected on its calendar.
    ItemEditorInputs inputsFor(const QDate& date) {
        QStringList weekdays;
        for (const QString& name : DayFileNames::WeekdayFileNames)
            weekdays.append(name);
        return ItemEditorInputs{dayList,
                                store,
                                boxes,
                                DateFormat::format(date, u"dddd, dd mmm yyyy"),
                                date,
                                date.day(),
                                DayFileSet::forDate(date),
                                weekdays};
    }

    // Shows the dialog as the active window, as exec() would.
    void showAndActivate(QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        settle();
    }

    // Lets the checks that wait for the focus to settle run.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static QWidget* focused() { return QApplication::focusWidget(); }
    static QString focusedName() { return focused() ? focused()->objectName() : QString(); }

    // Real key events to the control that has the focus.
    static void type(const char* text) {
        QTest::keyClicks(focused(), QString::fromLatin1(text));
        settle();
    }
    static void press(Qt::Key key) {
        QTest::keyClick(focused(), key);
        settle();
    }
    // A mouse click, which moves the focus first as the user's would.
    static void click(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton);
        settle();
    }

    static QLineEdit* box(QDialog& dialog, const char* name) {
        return dialog.findChild<QLineEdit*>(QLatin1String(name));
    }
    static QPushButton* button(QDialog& dialog, const char* name) {
        return dialog.findChild<QPushButton*>(QLatin1String(name));
    }

    static QString accessibleName(QWidget* control) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        return face ? face->text(QAccessible::Name) : QString();
    }

    QList<Record> records(const QString& fileName) const {
        QList<Record> result;
        RecordReader reader(store.path(fileName));
        while (auto record = reader.read())
            result.append(*record);
        return result;
    }
    void writeRecords(const QString& fileName, const QList<Record>& content) const {
        for (const auto& [time, message] : content)
            store.AppendItem(fileName, time, message);
    }
    // The files of the program folder, Temp.pdt left aside.
    QStringList dayFiles() const;

    QList<RowList::Row> rows() const { return dayList.rows(); }

    TempFolders folders;
    DayFiles store{folders.programFolder()};
    RowList dayList;
    ScriptedMessageBoxes boxes;

    // Monday 5 January 2026, a Sunday, and a 29 February.
    const QDate monday{2026, 1, 5};
    const QDate sunday{2026, 1, 4};
    const QDate leapDay{2028, 2, 29};
};

inline QStringList ItemEditorFixture::dayFiles() const {
    QDir folder(folders.programFolder());
    QStringList names = folder.entryList({QStringLiteral("*.pdt")}, QDir::Files, QDir::Name);
    names.removeAll(DayFileNames::TempFileName);
    return names;
}

inline void PrintTo(const RowList::Row& row, std::ostream* os) {
    *os << '{' << row.icon << ", \"" << row.text.toStdString() << "\", \""
        << row.subItem.toStdString() << "\"}";
}

inline RowList::Row row(short icon, const char* time, const char* message) {
    return {icon, QString::fromLatin1(time), QString::fromLatin1(message)};
}

inline RecordReader::Record record(const char* time, const char* message) {
    return {QString::fromLatin1(time), QString::fromLatin1(message)};
}
