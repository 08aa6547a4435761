#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// One page of a property-page dialog. The host hands it the controls being
// edited and raises SelectionChanged (load from them) and ApplyChanges (write
// to them). The page sets its Changed mark when the user edits something,
// which tells the host to offer Apply.
class PropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPage(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }

    // The controls the host selected, first one first; destroyed controls drop out.
    QList<QObject*> SelectedControls() const;
    // Set by the host before it raises SelectionChanged.
    void setSelectedControls(const QList<QObject*>& controls);

    bool Changed() const { return m_changed; }
    void setChanged(bool changed);

    // The host's selection was set or changed: load from it.
    virtual void SelectionChanged() = 0;
    // The user applied: write the edits to the selection.
    virtual void ApplyChanges() = 0;

signals:
    void changedMarkChanged(bool changed);

private:
    QString m_caption;
    QList<QPointer<QObject>> m_selected; // the controls being edited
    bool m_changed = false;              // edits not yet applied
};
