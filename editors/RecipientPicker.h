#pragma once

#include <QListWidget>
#include <QStringList>

class RecipientBook;

// The "To" choice of the item dialogs: every recipient and group of the
// book, each with a check box, several at once. The names come out in the
// order they were ticked, the item's own order first, since a page goes to
// them in that order. A name the item holds that the book no longer knows
// is shown ticked and marked, so the user sees it and may untick it.
class RecipientPicker : public QListWidget {
    Q_OBJECT

public:
    RecipientPicker(const RecipientBook& book, const QStringList& chosen, QWidget* parent);

    // The ticked names, in order.
    QStringList names() const { return m_chosen; }
    // Ticks or unticks the entry of `name` as a click on its box would.
    void setChosen(const QString& name, bool chosen);

Q_SIGNALS:
    void chosenChanged();

private:
    void addEntry(const QString& name, const QString& shown, const QString& tip);
    void entryChanged(QListWidgetItem* entry);

    QStringList m_chosen; // the ticked names, in the order they were ticked
};
