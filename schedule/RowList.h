#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The rows of a report-style list: the day list of the main window and the
// key-map list of the settings. Rows are numbered from 1 in display order;
// each has an icon number, a text (first column) and sub-item 1 (second
// column); at most one row is selected. The list never reorders rows by
// itself. Views follow it through its signals.
class RowList : public QObject {
    Q_OBJECT

public:
    struct Row {
        short icon = 0;  // 0 = no picture
        QString text;    // first column
        QString subItem; // second column
        // The day list only: the names of the item's recipients as its record
        // keeps them ("DANA;NIGHT SHIFT"); empty for the default recipient.
        QString recipients = {};

        bool operator==(const Row&) const = default;
    };

    explicit RowList(QObject* parent = nullptr);

    int count() const { return int(m_rows.size()); }
    void clear();
    // Adds a row at the end and returns its number.
    int add(short icon, const QString& text, const QString& subItem,
            const QString& recipients = {});

    const Row& row(int number) const;
    short icon(int number) const { return row(number).icon; }
    QString text(int number) const { return row(number).text; }
    QString subItem(int number) const { return row(number).subItem; }
    void setRow(int number, const Row& row);
    void setIcon(int number, short icon);
    void setText(int number, const QString& text);
    void setSubItem(int number, const QString& subItem);
    // Exchanges two whole rows.
    void swapRows(int a, int b);

    // The selected row, 0 when none.
    int selected() const { return m_selected; }
    void setSelected(int number);
    // Removes the selected row; the rows after it move up by one.
    void removeSelected();

    bool fullRowSelect() const { return m_fullRowSelect; }
    void setFullRowSelect(bool on) { m_fullRowSelect = on; }

    // Replaces all rows at once (one reset for the views).
    void assign(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }

Q_SIGNALS:
    void reset(); // rows cleared or replaced as a whole
    void rowAdded(int number);
    void rowChanged(int number);
    void rowRemoved(int number);
    void selectionChanged(int number);

private:
    Row& rowRef(int number);

    QList<Row> m_rows;
    int m_selected = 0;           // 0 = none
    bool m_fullRowSelect = false; // whole-row selection in views
};
