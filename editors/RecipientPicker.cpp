#include "editors/RecipientPicker.h"

#include "settings/Recipients.h"

namespace {

constexpr int NameRole = Qt::UserRole; // the name an entry stands for

} // namespace

RecipientPicker::RecipientPicker(const RecipientBook& book, const QStringList& chosen,
                                 QWidget* parent)
    : QListWidget(parent), m_chosen(chosen) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    for (const Recipient& one : book.recipients())
        addEntry(one.name,
                 QStringLiteral("%1 (%2)").arg(one.name, DeliveryChannels::name(one.channel)),
                 QStringLiteral("%1: %2").arg(DeliveryChannels::title(one.channel), one.address));
    for (const RecipientGroup& one : book.groups())
        addEntry(one.name, QStringLiteral("%1 (group)").arg(one.name),
                 one.members.join(QStringLiteral(", ")));
    for (const QString& name : chosen)
        if (!book.contains(name))
            addEntry(name, QStringLiteral("%1 (unknown)").arg(name),
                     tr("No recipient or group has this name: pages to it go to nobody"));
    // The keyboard starts on the first entry, so the space bar ticks it.
    if (count() > 0)
        setCurrentRow(0, QItemSelectionModel::NoUpdate);
    connect(this, &QListWidget::itemChanged, this, &RecipientPicker::entryChanged);
}

void RecipientPicker::addEntry(const QString& name, const QString& shown, const QString& tip) {
    auto* entry = new QListWidgetItem(shown, this);
    entry->setData(NameRole, name);
    entry->setToolTip(tip);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    entry->setCheckState(m_chosen.contains(name) ? Qt::Checked : Qt::Unchecked);
}

void RecipientPicker::setChosen(const QString& name, bool chosen) {
    for (int row = 0; row < count(); ++row)
        if (item(row)->data(NameRole).toString() == name)
            item(row)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
}

void RecipientPicker::entryChanged(QListWidgetItem* entry) {
    const QString name = entry->data(NameRole).toString();
    const bool ticked = entry->checkState() == Qt::Checked;
    if (ticked == m_chosen.contains(name))
        return;
    if (ticked)
        m_chosen.append(name);
    else
        m_chosen.removeAll(name);
    Q_EMIT chosenChanged();
}
