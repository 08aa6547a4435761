// --list-recipients, --add-recipient, --remove-recipient, --add-group and
// --remove-group: the user's recipient book, each change checked as the
// book checks it and made under its lock, or refused with nothing written.
#include "cli/CommandFamily.h"
#include "cli/CommandRuntime.h"

#include "dispatch/QuotedText.h"
#include "settings/DeliveryChannels.h"
#include "settings/Recipients.h"

#include <QStringList>
#include <algorithm>

namespace {

class RecipientFamily final : public CommandFamily {
public:
    using CommandFamily::CommandFamily;

    int listRecipientsCommand(const Given& given);
    int addRecipientCommand(const Given& given);
    int removeRecipientCommand(const Given& given);
    int addGroupCommand(const Given& given);
    int removeGroupCommand(const Given& given);

private:
    // Changes the user's book; the refusal or failure is told under `field`.
    int edit(const QString& field, const std::function<QString(RecipientBook&)>& change);
};

// A recipient's address as the list shows it, with its own COM port.
QString shownAddress(const Recipient& recipient) {
    return recipient.port > 0
               ? QStringLiteral("%1 on COM%2").arg(recipient.address).arg(recipient.port)
               : recipient.address;
}

int RecipientFamily::listRecipientsCommand(const Given&) {
    const auto book = userBook(QStringLiteral("--list-recipients"));
    if (!book)
        return Refused;
    // The names in one column, the channel (or "group") in the next.
    qsizetype width = 0;
    for (const Recipient& one : book->recipients())
        width = std::max(width, one.name.size());
    for (const RecipientGroup& one : book->groups())
        width = std::max(width, one.name.size());
    for (const Recipient& one : book->recipients())
        m_env.out(QStringLiteral("%1  %2  %3")
                      .arg(one.name.leftJustified(width),
                           DeliveryChannels::name(one.channel).leftJustified(5),
                           shownAddress(one)));
    for (const RecipientGroup& one : book->groups())
        m_env.out(QStringLiteral("%1  %2  %3")
                      .arg(one.name.leftJustified(width), QStringLiteral("group"),
                           one.members.join(QStringLiteral(", "))));
    return Success;
}

int RecipientFamily::addRecipientCommand(const Given& given) {
    if (!given.isSet(QStringLiteral("channel")) || !given.isSet(QStringLiteral("address")))
        return usage(QStringLiteral("--add-recipient needs --channel and --address"));
    Recipient recipient;
    recipient.name = Recipients::normalName(given.value(QStringLiteral("add-recipient")));
    const QString channelText = given.value(QStringLiteral("channel"));
    const auto channel = DeliveryChannels::fromName(channelText);
    if (!channel)
        return refuse(QStringLiteral("--channel"), quoted(channelText) +
                                                       QStringLiteral(" is not a channel: use ") +
                                                       DeliveryChannels::names());
    recipient.channel = *channel;
    recipient.address = given.value(QStringLiteral("address")).trimmed();
    if (given.isSet(QStringLiteral("port"))) {
        const QString text = given.value(QStringLiteral("port")).trimmed();
        bool number = false;
        recipient.port = text.toInt(&number);
        if (!number || recipient.port < 1)
            return refuse(QStringLiteral("--port"),
                          quoted(text) + QStringLiteral(" is not a COM port: use 1 to 9"));
    }
    // The address is checked as the dialogs check the channel's settings,
    // against the stored settings, which are only read.
    CommandRuntime command(m_env, CommandRuntime::Access::ReadOnly);
    const SettingStorage& storage = command.runtime.settingStorage();
    bool replaced = false;
    const int status = edit(QStringLiteral("--add-recipient"), [&](RecipientBook& book) {
        replaced = book.recipient(recipient.name) != nullptr;
        return book.setRecipient(recipient, storage);
    });
    if (status)
        return status;
    m_env.out(QStringLiteral("%1 recipient %2: %3 %4")
                  .arg(replaced ? QStringLiteral("Changed") : QStringLiteral("Added"),
                       recipient.name, DeliveryChannels::name(recipient.channel),
                       shownAddress(recipient)));
    return Success;
}

int RecipientFamily::removeRecipientCommand(const Given& given) {
    const QString name = Recipients::normalName(given.value(QStringLiteral("remove-recipient")));
    const int status = edit(QStringLiteral("--remove-recipient"), [&](RecipientBook& book) {
        if (book.group(name))
            return QStringLiteral("%1 is a group (--remove-group removes it)").arg(name);
        if (!book.recipient(name))
            return QStringLiteral("no recipient is called %1").arg(name);
        return book.remove(name);
    });
    if (status)
        return status;
    // Items naming it keep the name: their pages fail, naming it, until it is added again.
    m_env.out(QStringLiteral("Removed recipient %1").arg(name));
    return Success;
}

int RecipientFamily::addGroupCommand(const Given& given) {
    RecipientGroup group{Recipients::normalName(given.value(QStringLiteral("add-group"))), {}};
    for (const QString& member : given.positional)
        group.members.append(Recipients::normalName(member));
    bool replaced = false;
    const int status = edit(QStringLiteral("--add-group"), [&](RecipientBook& book) {
        replaced = book.group(group.name) != nullptr;
        return book.setGroup(group);
    });
    if (status)
        return status;
    m_env.out(QStringLiteral("%1 group %2: %3")
                  .arg(replaced ? QStringLiteral("Changed") : QStringLiteral("Added"), group.name,
                       group.members.join(QStringLiteral(", "))));
    return Success;
}

int RecipientFamily::removeGroupCommand(const Given& given) {
    const QString name = Recipients::normalName(given.value(QStringLiteral("remove-group")));
    const int status = edit(QStringLiteral("--remove-group"), [&](RecipientBook& book) {
        if (book.recipient(name))
            return QStringLiteral("%1 is a recipient (--remove-recipient removes it)").arg(name);
        if (!book.group(name))
            return QStringLiteral("no group is called %1").arg(name);
        return book.remove(name);
    });
    if (status)
        return status;
    m_env.out(QStringLiteral("Removed group %1").arg(name));
    return Success;
}

int RecipientFamily::edit(const QString& field,
                          const std::function<QString(RecipientBook&)>& change) {
    const QString refused = RecipientBook::edit(RecipientBook::userPath(), change);
    return refused.isEmpty() ? Success : refuse(field, refused);
}

} // namespace

// The rows of the recipient commands, in the order --help describes them.
CommandRows RecipientCommands::rows() {
    CommandRows family;
    family.commands = {
        {.option = {.names = {QStringLiteral("list-recipients")},
                    .description = QStringLiteral(
                        "Print each recipient with its channel and address, then each group "
                        "with its members, one a line."),
                    .examples = {QStringLiteral("%1 --list-recipients")}},
         .parse = &familyHandler<RecipientFamily, &RecipientFamily::listRecipientsCommand>},
        {.option = {.names = {QStringLiteral("add-recipient")},
                    .valueName = QStringLiteral("NAME"),
                    .description = QStringLiteral(
                        "Add the recipient NAME (letters, digits, blanks and -, kept in "
                        "capitals), paged through --channel at --address, or change the one "
                        "of that name. The address is checked as the dialogs check the "
                        "channel's settings: tone a paging sequence, tap the terminal's "
                        "number and the pager ID as NUMBER/ID, sms a phone number, wctp a "
                        "recipient ID, snpp a pager ID, mail a mail address. The channel's other "
                        "settings (servers, "
                        "passwords) are those of the Delivery dialog, shared by everyone."),
                    .examples = {QStringLiteral("%1 --add-recipient DANA --channel tap "
                                                "--address 5551234/1234567"),
                                 QStringLiteral("%1 --add-recipient SAM --channel tone --address "
                                                "\"ATDT5551234,,,,#<M>**,\" --port 2")}},
         .options = {QStringLiteral("channel"), QStringLiteral("address"), QStringLiteral("port")},
         .parse = &familyHandler<RecipientFamily, &RecipientFamily::addRecipientCommand>},
        {.option = {.names = {QStringLiteral("remove-recipient")},
                    .valueName = QStringLiteral("NAME"),
                    .description = QStringLiteral(
                        "Remove the recipient NAME. Items and groups naming it keep the name; "
                        "their pages to it fail, naming it, until a recipient of that name is "
                        "added again."),
                    .examples = {QStringLiteral("%1 --remove-recipient DANA")}},
         .parse = &familyHandler<RecipientFamily, &RecipientFamily::removeRecipientCommand>},
        {.option = {.names = {QStringLiteral("add-group")},
                    .valueName = QStringLiteral("NAME"),
                    .description = QStringLiteral(
                        "Add the group NAME of the recipients and groups MEMBER, paged in that "
                        "order, or change the one of that name. Every member must exist; a "
                        "group that would contain itself, directly or through another group, "
                        "is refused with the reason."),
                    .examples = {QStringLiteral("%1 --add-group \"NIGHT SHIFT\" DANA SAM")}},
         .word = QStringLiteral("MEMBER"),
         .wordRepeats = true,
         .parse = &familyHandler<RecipientFamily, &RecipientFamily::addGroupCommand>},
        {.option = {.names = {QStringLiteral("remove-group")},
                    .valueName = QStringLiteral("NAME"),
                    .description =
                        QStringLiteral("Remove the group NAME; its members stay recipients."),
                    .examples = {QStringLiteral("%1 --remove-group \"NIGHT SHIFT\"")}},
         .parse = &familyHandler<RecipientFamily, &RecipientFamily::removeGroupCommand>},
    };
    family.options = {
        {.names = {QStringLiteral("to")},
         .valueName = QStringLiteral("NAMES"),
         .description = QStringLiteral(
             "Recipients and groups by name, separated by ;. With --add the item pages them "
             "instead of the default recipient (the pager of the Setting and Delivery dialogs), "
             "and each must exist; when every one takes text (tap, sms, wctp, snpp or mail)"
             " the message keeps small letters and the characters those channels "
             "carry. With --remove only the items naming exactly them are removed. With "
             "--send each is paged now, a group member by member; with --dial-plan the "
             "exchange of that one recipient is shown."),
         .examples = {QStringLiteral("--to \"DANA;NIGHT SHIFT\"")}},
        {.names = {QStringLiteral("address")},
         .valueName = QStringLiteral("ADDRESS"),
         .description = QStringLiteral("With --add-recipient: where the channel reaches the "
                                       "recipient (see --add-recipient)."),
         .examples = {QStringLiteral("--address 5551234/1234567")}},
        {.names = {QStringLiteral("port")},
         .valueName = QStringLiteral("N"),
         .description = QStringLiteral(
             "With --add-recipient: the COM port (1 to 9) a tone recipient is dialled on, "
             "instead of the Setting dialog's."),
         .examples = {QStringLiteral("--port 2")}},
    };
    return family;
}
