/*
 * Keeps the rows and the selected number, and signals a change once it has been made. Callers
 * count from 1 and m_rows from 0, so row and rowRef check the number and subtract one. The setters
 * go through rowRef, so a bad number throws before anything is changed or signalled.
 */
#include "schedule/RowList.h"

#include <stdexcept>

RowList::RowList(QObject* parent) : QObject(parent) {}

void RowList::clear() {
    assign({});
}

// The selection drops to 0 without selectionChanged; reset alone tells views of it.
void RowList::assign(QList<Row> rows) {
    m_rows = std::move(rows);
    m_selected = 0;
    Q_EMIT reset();
}

int RowList::add(short icon, const QString& text, const QString& subItem,
                 const QString& recipients) {
    m_rows.append(Row{icon, text, subItem, recipients});
    Q_EMIT rowAdded(count());
    return count();
}

const RowList::Row& RowList::row(int number) const {
    if (number < 1 || number > count())
        throw std::out_of_range("row number out of range");
    return m_rows[number - 1];
}

RowList::Row& RowList::rowRef(int number) {
    if (number < 1 || number > count())
        throw std::out_of_range("row number out of range");
    return m_rows[number - 1];
}

void RowList::setRow(int number, const Row& row) {
    rowRef(number) = row;
    Q_EMIT rowChanged(number);
}

void RowList::setIcon(int number, short icon) {
    rowRef(number).icon = icon;
    Q_EMIT rowChanged(number);
}

void RowList::setText(int number, const QString& text) {
    rowRef(number).text = text;
    Q_EMIT rowChanged(number);
}

void RowList::setSubItem(int number, const QString& subItem) {
    rowRef(number).subItem = subItem;
    Q_EMIT rowChanged(number);
}

// The selection stays with the number, not the row: with row 2 selected, exchanging 2 and 3 leaves
// 2 selected, now holding the former row 3.
void RowList::swapRows(int a, int b) {
    std::swap(rowRef(a), rowRef(b));
    Q_EMIT rowChanged(a);
    Q_EMIT rowChanged(b);
}

void RowList::setSelected(int number) {
    // Unlike the row setters, a number out of range does not throw here but clears the selection.
    if (number < 0 || number > count())
        number = 0;
    if (number == m_selected)
        return;
    m_selected = number;
    Q_EMIT selectionChanged(number);
}

void RowList::removeSelected() {
    if (m_selected == 0)
        return;
    // Kept for rowRemoved, because m_selected is cleared before either signal goes out.
    const int removed = m_selected;
    m_rows.removeAt(removed - 1);
    m_selected = 0;
    Q_EMIT rowRemoved(removed);
    Q_EMIT selectionChanged(0);
}
