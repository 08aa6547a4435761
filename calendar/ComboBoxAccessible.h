#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What assistive tools are told of a drop-down list whose name must be heard:
// its name is its accessible name, or the text of the label whose buddy it
// is, and its value the entry chosen. Qt's own interface for drop-down lists
// gives the chosen entry as the name on Linux, so a screen reader would say
// "March" where the list is the month. The list still offers its popup as
// its child, tells whether it is open, and opens it on request.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* list);

    // Gives `list` this interface. Call before anything asks for the list's
    // accessible interface (for instance right after creating it).
    static void keepName(QComboBox* list);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QComboBox* list() const;
};
