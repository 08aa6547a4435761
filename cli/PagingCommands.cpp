// --dial-plan and --send: a page of a message through the stored settings,
// shown as what it would send or sent now, on the channel set or the one
// asked for.
#include "cli/CommandFamily.h"
#include "cli/CommandRuntime.h"

#include "dispatch/ChannelSenders.h"
#include "dispatch/DialCommands.h"
#include "dispatch/EncodeMessage.h"
#include "dispatch/PageAttempt.h"
#include "dispatch/PageRecordWording.h"
#include "dispatch/PageRequest.h"
#include "dispatch/QuotedText.h"
#include "dispatch/SplicePagingSequence.h"
#include "platform/Clock.h"
#include "settings/DeliverySettings.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsState.h"

#include <QStringList>

namespace {

class PagingFamily final : public CommandFamily {
public:
    using CommandFamily::CommandFamily;

    // Each command's own checks of what the table gave it, then the command.
    int dialPlanCommand(const Given& given);
    int sendCommand(const Given& given);

private:
    using Paging = CommandRuntime; // the paging runtime of one command

    // What --to asks for: the names, the book they were looked up in and
    // the message as their pages take it; nothing when refused (told).
    struct Addressed {
        QStringList names; // empty: the default recipient
        RecipientBook book;
        QString message;
    };
    std::optional<Addressed> checkedAddress(const QString& field, const Given& given);

    int dialPlan(const QString& message, std::optional<DeliveryChannel> channel,
                 const std::optional<Recipient>& recipient = std::nullopt);
    int send(const QString& message, std::optional<DeliveryChannel> channel);
    // A page to each target in turn, each with its own record; Refused when any failed.
    int sendTo(const QString& message, const QList<PageTarget>& targets);
    // What --dial-plan shows for a paging terminal or a text message.
    int channelPlan(const QString& message, const SettingsState& settings);
    // The channel --channel asks for; nothing when it is not given, an
    // error when it is refused (told on standard error).
    std::optional<std::optional<DeliveryChannel>> checkedChannel(const Given& given);

    // LoadSettings as the desktop program does at start (with the delivered
    // key map copied in when the folder has none); what keeps the key map
    // from being used, or nothing.
    QString loadSettings(Paging& paging);
    // Refuses a command whose setting `name` is blank; Success when it is set.
    int refuseMissing(const QStringList& missing, const QString& name);
    // The same for every blank setting a channel needs beside the COM port.
    int refuseMissingForChannel(const QStringList& missing, DeliveryChannel channel);
};

int PagingFamily::dialPlanCommand(const Given& given) {
    if (given.isSet(QStringLiteral("to")) && given.isSet(QStringLiteral("channel")))
        return usage(QStringLiteral("--channel and --to do not go together: a recipient is "
                                    "paged through its own channel"));
    const auto addressed = checkedAddress(QStringLiteral("--dial-plan"), given);
    if (!addressed)
        return Refused;
    if (!addressed->names.isEmpty()) {
        // The exchange of one recipient; a group's members each have their own.
        const QString name = addressed->names.constFirst();
        const Recipient* recipient = addressed->book.recipient(name);
        if (addressed->names.size() > 1 || !recipient)
            return refuse(QStringLiteral("--to"),
                          QStringLiteral("--dial-plan shows the exchange of one recipient, "
                                         "not of %1")
                              .arg(addressed->names.size() > 1
                                       ? QStringLiteral("several")
                                       : QStringLiteral("the group ") + name));
        return dialPlan(addressed->message, std::nullopt, *recipient);
    }
    const auto channel = checkedChannel(given);
    return channel ? dialPlan(addressed->message, *channel) : Refused;
}

int PagingFamily::sendCommand(const Given& given) {
    if (given.isSet(QStringLiteral("to")) && given.isSet(QStringLiteral("channel")))
        return usage(QStringLiteral("--channel and --to do not go together: a recipient is "
                                    "paged through its own channel"));
    const auto addressed = checkedAddress(QStringLiteral("--send"), given);
    if (!addressed)
        return Refused;
    if (!addressed->names.isEmpty())
        return sendTo(addressed->message, addressed->book.targetsOf(addressed->names));
    const auto channel = checkedChannel(given);
    return channel ? send(addressed->message, *channel) : Refused;
}

std::optional<PagingFamily::Addressed> PagingFamily::checkedAddress(const QString& field,
                                                                    const Given& given) {
    Addressed addressed;
    if (given.isSet(QStringLiteral("to"))) {
        const auto names = checkedNames(given);
        if (!names)
            return std::nullopt;
        const auto book = userBook(QStringLiteral("--to"));
        if (!book || !allKnown(QStringLiteral("--to"), *book, *names))
            return std::nullopt;
        addressed.names = *names;
        addressed.book = *book;
    }
    const auto message =
        checkedMessageFor(field, given.value(field.mid(2)), addressed.book, addressed.names);
    if (!message)
        return std::nullopt;
    addressed.message = *message;
    return addressed;
}

std::optional<std::optional<DeliveryChannel>> PagingFamily::checkedChannel(const Given& given) {
    if (!given.isSet(QStringLiteral("channel")))
        return std::optional<DeliveryChannel>();
    const QString text = given.value(QStringLiteral("channel"));
    const auto channel = DeliveryChannels::fromName(text);
    if (!channel) {
        refuse(QStringLiteral("--channel"), quoted(text) +
                                                QStringLiteral(" is not a channel: use ") +
                                                DeliveryChannels::names());
        return std::nullopt;
    }
    return channel;
}

QString PagingFamily::loadSettings(Paging& paging) {
    paging.reading = true;
    paging.runtime.loadSettings();
    paging.reading = false;
    // A page keyed through a key map that could not be read, or that lacks
    // codes, would carry the wrong codes; unattended execution keeps
    // LoadSettings quiet about it.
    if (!paging.shown.isEmpty())
        return paging.shown.join(u' ');
    return paging.runtime.readiness().keyMapProblem;
}

int PagingFamily::refuseMissing(const QStringList& missing, const QString& name) {
    if (!missing.contains(name))
        return Success;
    if (name == QStringLiteral("COMPort"))
        return refuse(name, QStringLiteral("Modem COM Port cannot be blank. (set it in the "
                                           "Setting dialog, or with --set com-port VALUE)"));
    return refuse(name, QStringLiteral("Paging Sequence cannot be blank. (set it in the Setting "
                                       "dialog, or with --set paging-sequence VALUE)"));
}

int PagingFamily::refuseMissingForChannel(const QStringList& missing, DeliveryChannel channel) {
    for (const QString& name : missing) {
        if (name == QStringLiteral("COMPort") || name == QStringLiteral("PageSequence"))
            continue;
        return refuse(name, QStringLiteral("cannot be blank for the channel %1. (set it in the "
                                           "Delivery dialog, or with --set %2 VALUE)")
                                .arg(DeliveryChannels::name(channel), name));
    }
    return Success;
}

int PagingFamily::channelPlan(const QString& message, const SettingsState& settings) {
    if (const int status =
            refuseMissingForChannel(SettingsCheck::missing(settings), settings.Delivery.channel))
        return status;
    const PagePlan plan = ChannelSenders::plan(settings.Delivery.channel, settings.Delivery,
                                               message, m_env.clock.now());
    if (!plan.refusal.isEmpty())
        return refuse(QStringLiteral("--dial-plan"), plan.refusal);
    if (!plan.body.isEmpty())
        m_env.write(plan.body);
    for (const QString& line : plan.lines)
        m_env.out(line);
    return Success;
}

int PagingFamily::dialPlan(const QString& message, std::optional<DeliveryChannel> channel,
                           const std::optional<Recipient>& recipient) {
    // The dial plan sends nothing and so writes nothing either.
    Paging paging(m_env, Paging::Access::ReadOnly);
    const QString keyMapFailure = loadSettings(paging);
    // A damaged settings hive is named rather than its settings called blank.
    if (const QString damaged = paging.runtime.readiness().damagedSettings; !damaged.isEmpty())
        return refuse(QStringLiteral("--dial-plan"), damaged);
    // A recipient's page: the shared settings with its channel and address,
    // as a page to it is sent, on this command's own copy of the settings.
    SettingsState& settings = paging.settings;
    if (recipient)
        Recipients::applyTo(*recipient, settings);
    if (channel)
        settings.Delivery.channel = *channel;
    if (settings.Delivery.channel != DeliveryChannel::Tone)
        return channelPlan(message, settings);
    const QStringList missing = paging.runtime.readiness().missing;
    if (const int status = refuseMissing(missing, QStringLiteral("PageSequence")))
        return status;
    const PagingSplice splice =
        SplicePagingSequence(settings.PagingSequence, EncodeMessage(message, settings.KeyMap));
    if (!splice.ok())
        return refuse(
            QStringLiteral("PageSequence"),
            splice.problem == PagingSplice::Problem::NoMessagePlace
                ? QStringLiteral("there is no \"<M>\" for the message in ") +
                      quoted(settings.PagingSequence)
                : QStringLiteral("\"<M>\" stands before the number to dial (\"DT\") in ") +
                      quoted(settings.PagingSequence));
    if (!keyMapFailure.isEmpty())
        return refuse(QStringLiteral("KeyMap.dat"), keyMapFailure);
    if (const QString problem = DialCommand::pageProblem(splice); !problem.isEmpty())
        return refuse(QStringLiteral("--dial-plan"), problem);
    for (const QString& command : DialCommands(splice))
        m_env.out(command + QStringLiteral("\\r"));
    return Success;
}

int PagingFamily::send(const QString& message, std::optional<DeliveryChannel> channel) {
    Paging paging(m_env, Paging::Access::ReadWrite);
    SettingsState& settings = paging.settings;
    const QString keyMapFailure = loadSettings(paging);
    if (const QString damaged = paging.runtime.readiness().damagedSettings; !damaged.isEmpty())
        return refuse(QStringLiteral("--send"), damaged);
    if (channel)
        settings.Delivery.channel = *channel;
    const bool tone = settings.Delivery.channel == DeliveryChannel::Tone;
    const QStringList missing = paging.runtime.readiness().missing;
    for (const QString& name : {QStringLiteral("COMPort"), QStringLiteral("PageSequence")})
        if (const int status = refuseMissing(missing, name))
            return status;
    if (const int status = refuseMissingForChannel(missing, settings.Delivery.channel))
        return status;
    // Only tone dialing keys the message through the key map.
    if (tone && !keyMapFailure.isEmpty())
        return refuse(QStringLiteral("KeyMap.dat"), keyMapFailure);
    // Stored settings the channel cannot trust (the page would be refused).
    if (!tone && !settings.Delivery.storedProblem.isEmpty())
        return refuse(QStringLiteral("--send"), settings.Delivery.storedProblem);
    // On a terminal every failure is told: nothing there waits for a box to close.
    settings.NoMessages = QStringLiteral("0");

    // The page leaves its record in the page log as a test page of the
    // Setting dialog does; a log that cannot be written is told at once.
    const PageAttempt attempt = paging.runtime.sender().SendPage(message, PageRequest::test());

    const QString by = PageRecordWording::channelPhrase(attempt);
    const QString way = PageRecordWording::routePhrase(attempt);
    if (attempt.failed())
        return refuse(QStringLiteral("--send"),
                      QStringLiteral("the page") + by + QStringLiteral(" did not go ") + way);
    m_env.out(QStringLiteral("Page sent") + by + u' ' + way +
              PageRecordWording::trackingPhrase(attempt) + u'.');
    return Success;
}

int PagingFamily::sendTo(const QString& message, const QList<PageTarget>& targets) {
    Paging paging(m_env, Paging::Access::ReadWrite);
    const QString keyMapFailure = loadSettings(paging);
    if (const QString damaged = paging.runtime.readiness().damagedSettings; !damaged.isEmpty())
        return refuse(QStringLiteral("--send"), damaged);
    // On a terminal every failure is told: nothing there waits for a box to close.
    paging.settings.NoMessages = QStringLiteral("0");
    int failed = 0;
    for (const PageTarget& target : targets) {
        const QString field = QStringLiteral("--send: ") + target.name;
        // What keeps this recipient's page from going, checked on its own settings;
        // a name that no longer exists goes to the sender, which records its failure.
        if (target.recipient) {
            SettingsState own = paging.settings;
            Recipients::applyTo(*target.recipient, own);
            const DeliveryChannel channel = own.Delivery.channel;
            const QStringList missing = SettingsCheck::missing(own);
            int status = Success;
            for (const QString& name : {QStringLiteral("COMPort"), QStringLiteral("PageSequence")})
                if (!status)
                    status = refuseMissing(missing, name);
            if (!status)
                status = refuseMissingForChannel(missing, channel);
            if (!status && channel == DeliveryChannel::Tone && !keyMapFailure.isEmpty())
                status = refuse(QStringLiteral("KeyMap.dat"), keyMapFailure);
            if (!status && channel != DeliveryChannel::Tone &&
                !own.Delivery.storedProblem.isEmpty())
                status = refuse(field, own.Delivery.storedProblem);
            if (status) {
                m_env.err(Program + QStringLiteral(": ") + field +
                          QStringLiteral(": the page was not sent"));
                ++failed;
                continue;
            }
        }
        PageRequest request = PageRequest::test();
        request.target = target;
        const PageAttempt attempt = paging.runtime.sender().SendPage(message, request);
        const QString by = PageRecordWording::channelPhrase(attempt);
        const QString way = PageRecordWording::routePhrase(attempt);
        if (attempt.failed()) {
            refuse(field,
                   QStringLiteral("the page") + by + QStringLiteral(" did not go ") + way +
                       (attempt.detail.isEmpty() ? QString()
                                                 : QStringLiteral(" (") + attempt.detail + u')'));
            ++failed;
            continue;
        }
        m_env.out(QStringLiteral("Page to ") + target.name + QStringLiteral(" sent") + by + u' ' +
                  way + PageRecordWording::trackingPhrase(attempt) + u'.');
    }
    return failed ? Refused : Success;
}

} // namespace

// The rows of the paging commands, in the order --help describes them.
CommandRows PagingCommands::rows() {
    CommandRows family;
    family.commands = {
        {.option = {.names = {QStringLiteral("dial-plan")},
                    .valueName = QStringLiteral("MESSAGE"),
                    .description = QStringLiteral(
                        "Print what a page of MESSAGE sends to the modem on the chosen "
                        "channel (with --to, that recipient's channel and address) with the "
                        "stored settings, one write a line: a carriage "
                        "return shown as \\r, any other control character as \\xNN (a "
                        "paging terminal's block for pager 123 and ABC reads "
                        "\\x02123\\rABC\\r\\x0317;\\r), a password or PIN as ***. "
                        "For wctp the request body posted to the carrier's server, for "
                        "snpp the command lines sent to it (each ended by CR LF), a "
                        "security code as ***; for mail the mail program's command line, "
                        "then the mail as written to its input. Sends nothing."),
                    .examples = {QStringLiteral("%1 --dial-plan \"HI 5 A\""),
                                 QStringLiteral("%1 --dial-plan \"HI 5 A\" --channel tap"),
                                 QStringLiteral("%1 --dial-plan \"HI 5 A\" --channel wctp"),
                                 QStringLiteral("%1 --dial-plan \"HI 5 A\" --to DANA")}},
         .options = {QStringLiteral("channel"), QStringLiteral("to")},
         .parse = &familyHandler<PagingFamily, &PagingFamily::dialPlanCommand>},
        {.option = {.names = {QStringLiteral("send")},
                    .valueName = QStringLiteral("MESSAGE"),
                    .description = QStringLiteral(
                        "Page MESSAGE now through the stored settings on the chosen channel, "
                        "as the Test button of the Setting dialog does, and print the outcome "
                        "and the device. With --to, page each recipient named and each member "
                        "of each group named, in order, each through its own channel with its "
                        "own record in the page log; exit status 1 when any page failed."),
                    .examples = {QStringLiteral("%1 --send \"TEST\""),
                                 QStringLiteral("%1 --send \"TEST\" --channel tap"),
                                 QStringLiteral("%1 --send \"TEST\" --to \"NIGHT SHIFT\"")}},
         .options = {QStringLiteral("channel"), QStringLiteral("to")},
         .parse = &familyHandler<PagingFamily, &PagingFamily::sendCommand>},
    };
    family.options = {
        {.names = {QStringLiteral("channel")},
         .valueName = QStringLiteral("CHANNEL"),
         // Every channel of the channel table, each with its way.
         .description = QStringLiteral("With --dial-plan and --send: page through CHANNEL this "
                                       "time, whatever the channel set; with --add-recipient: "
                                       "the channel that reaches the recipient. ") +
                        DeliveryChannels::ways() + u'.',
         .examples = {QStringLiteral("--channel sms")}},
    };
    return family;
}
