#pragma once

#include "settings/DeliveryChannels.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class SettingStorage;
struct SettingsState;

// Someone pages go to: a name, the channel that reaches them and their
// address on it. The channel's other settings (servers, passwords, the
// terminal's speed) are shared with the default recipient, the pager the
// Setting and Delivery dialogs set up.
struct Recipient {
    QString name; // capitals, as messages are shown
    DeliveryChannel channel = DeliveryChannel::Tone;
    // tone: the paging sequence; tap: "terminal number/pager ID"; sms: the
    // phone number; wctp: the recipient ID; snpp: the pager ID; mail: the address.
    QString address;
    int port = 0; // tone only: its own COM port; 0 pages through the Setting dialog's
    bool operator==(const Recipient&) const = default;
};

// Several recipients (or groups) paged one after the other, in this order.
struct RecipientGroup {
    QString name;
    QStringList members;
    bool operator==(const RecipientGroup&) const = default;
};

// One page of an item: to a recipient (none: the default recipient), as a
// member of a group or named by the item itself, or to a name that no
// longer exists, which is paged to nobody and recorded as a failure.
struct PageTarget {
    std::optional<Recipient> recipient; // nothing: the default recipient, or an unknown name
    QString name;                       // the recipient's name; empty for the default
    QString group;                      // the group it came through; empty when named directly
    bool unknown = false;               // `name` names neither a recipient nor a group
    bool operator==(const PageTarget&) const = default;
};

// The recipients and groups of the user, kept in "recipients.json" in the
// settings folder. Recipients and groups share one set of names.
class RecipientBook {
public:
    static const QString FileName; // "recipients.json"
    static constexpr int LongestName = 40;
    // The user's book: FileName in the settings folder.
    static QString userPath();
    // The user's book as it stands now (an empty one, with the reason in
    // `problem`, when it cannot be read). Every page reads it afresh, so a
    // change by another copy of the program counts from its next page.
    static RecipientBook ofUser(QString* problem = nullptr);
    // Changes the book at `path` as `change` says, under a lock the
    // program's copies take in turn, reading it afresh first, so no change
    // of another copy is lost. `change` returns why it refuses, or empty;
    // nothing is written then. The refusal or the failure, or empty.
    static QString edit(const QString& path, const std::function<QString(RecipientBook&)>& change);

    const QList<Recipient>& recipients() const { return m_recipients; }
    const QList<RecipientGroup>& groups() const { return m_groups; }
    bool isEmpty() const { return m_recipients.isEmpty() && m_groups.isEmpty(); }
    const Recipient* recipient(const QString& name) const;
    const RecipientGroup* group(const QString& name) const;
    bool contains(const QString& name) const { return recipient(name) || group(name); }

    // Each change says why it was refused, or is empty when made. A name is
    // taken in capitals; a recipient or group of the same name is replaced.
    QString setRecipient(Recipient recipient, const SettingStorage& storage);
    QString setGroup(RecipientGroup group);
    // Removes a recipient or group; groups naming it keep the name, which
    // then pages nobody (and says so) until it is set again.
    QString remove(const QString& name);

    // The pages of an item naming `names`, in order: each group opened
    // into its members (a member reached twice is paged once), the default
    // recipient when `names` is empty.
    QList<PageTarget> targetsOf(const QStringList& names) const;

    // Reads the book from `path`; a missing file is an empty book. Why it
    // could not be read, or empty.
    QString load(const QString& path);
    // Writes the book to `path` in one step, readable by the user alone.
    QString save(const QString& path) const;
    QByteArray toJson() const;
    static std::optional<RecipientBook> fromJson(const QByteArray& json, QString* problem);

private:
    void openGroup(const RecipientGroup& group, QList<PageTarget>& targets,
                   QStringList& opened) const;
    QList<Recipient> m_recipients;
    QList<RecipientGroup> m_groups;
};

namespace Recipients {

// Names as an item's record keeps them: "DANA;NIGHT SHIFT".
QStringList namesOf(const QString& field);
QString fieldOf(const QStringList& names);
// A name as it is kept: capitals, outer blanks gone.
QString normalName(const QString& name);
// What keeps a text from being a name (letters, digits, blank, "-"), or empty.
QString nameProblem(const QString& name);
// What keeps `address` from reaching someone on `channel`, or empty.
QString addressProblem(DeliveryChannel channel, const QString& address, int port,
                       const SettingStorage& storage);
// The settings of a page to `recipient`: the shared ones with its channel and address.
void applyTo(const Recipient& recipient, SettingsState& settings);
// Whether every page of an item naming `names` goes as text, so the message
// may keep small letters and the characters the channels carry. An item
// naming nobody pages the default recipient with today's alphabet, and so
// does one naming a tone recipient or a name that does not exist.
bool allText(const RecipientBook& book, const QStringList& names);
// The channels the pages of an item naming `names` go through; nothing for the default.
QList<DeliveryChannel> channelsOf(const RecipientBook& book, const QStringList& names);
// Why a message cannot go as text on `channels`, naming the first character
// none of them carry (SMS: the GSM 7-bit default alphabet; TAP: printable
// 7-bit ASCII; the others: any printable character); empty when it can.
QString textProblem(const QString& message, const QList<DeliveryChannel>& channels);

} // namespace Recipients
