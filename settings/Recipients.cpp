#include "settings/Recipients.h"

#include "platform/FileLock.h"
#include "platform/PlainFile.h"
#include "platform/StandardFolders.h"
#include "settings/SettingStorage.h"
#include "settings/SettingValidators.h"
#include "settings/SettingsState.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// The setting keys whose checks an address of the channel passes: tap's
// address is the terminal's number and the pager ID, split at the last "/".
QStringList addressKeys(DeliveryChannel channel) {
    switch (channel) {
    case DeliveryChannel::Tone:
        return {};
    case DeliveryChannel::Tap:
        return {QStringLiteral("tap.number"), QStringLiteral("tap.pager-id")};
    case DeliveryChannel::Sms:
        return {QStringLiteral("sms.number")};
    case DeliveryChannel::Wctp:
        return {QStringLiteral("wctp.recipient")};
    case DeliveryChannel::Snpp:
        return {QStringLiteral("snpp.pager-id")};
    case DeliveryChannel::Mail:
        return {QStringLiteral("mail.address")};
    }
    return {};
}

// The parts of an address, one for each of its keys.
QStringList addressParts(DeliveryChannel channel, const QString& address) {
    if (channel != DeliveryChannel::Tap)
        return {address};
    const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {address};
    return {address.left(slash), address.mid(slash + 1)};
}

bool isText(DeliveryChannel channel) {
    return DeliveryChannels::of(channel).message == ChannelDescription::Message::Text;
}

// The characters of the GSM 7-bit default alphabet that a mobile modem in
// its IRA character set takes as they are: printable ASCII without the
// characters of the alphabet's extension table and the back quote.
bool inGsmDefaultAscii(char16_t c) {
    return c >= 0x20 && c < 0x7f && !QStringView(u"[\\]^{|}~`").contains(QChar(c));
}

// Whether `channel` carries the character as text. The day files keep texts
// in Latin-1, and a double quote ends a field there, so no channel gets one.
bool carries(DeliveryChannel channel, QChar c) {
    const char16_t u = c.unicode();
    if (u == u'"')
        return false;
    switch (channel) {
    case DeliveryChannel::Sms:
        return inGsmDefaultAscii(u);
    case DeliveryChannel::Tap:
    case DeliveryChannel::Snpp:
        return u >= 0x20 && u < 0x7f;
    case DeliveryChannel::Tone:
        return false;
    case DeliveryChannel::Wctp:
    case DeliveryChannel::Mail:
        break;
    }
    return (u >= 0x20 && u < 0x7f) || (u >= 0xa0 && u <= 0xff);
}

// A name reached twice (through two groups, or named beside a group
// holding it) is paged once, where it was reached first; so is a name
// nobody has, which has one failure.
void appendOnce(QList<PageTarget>& targets, PageTarget target) {
    const bool already = std::any_of(targets.begin(), targets.end(),
                                     [&](const PageTarget& t) { return t.name == target.name; });
    if (!already)
        targets.append(std::move(target));
}

QString jsonProblem(const QString& path, const QString& what) {
    return QStringLiteral("%1 is damaged: %2").arg(path, what);
}

} // namespace

const QString RecipientBook::FileName = QStringLiteral("recipients.json");

const Recipient* RecipientBook::recipient(const QString& name) const {
    const QString wanted = Recipients::normalName(name);
    for (const Recipient& one : m_recipients)
        if (one.name == wanted)
            return &one;
    return nullptr;
}

const RecipientGroup* RecipientBook::group(const QString& name) const {
    const QString wanted = Recipients::normalName(name);
    for (const RecipientGroup& one : m_groups)
        if (one.name == wanted)
            return &one;
    return nullptr;
}

QString RecipientBook::setRecipient(Recipient recipient, const SettingStorage& storage) {
    recipient.name = Recipients::normalName(recipient.name);
    if (QString problem = Recipients::nameProblem(recipient.name); !problem.isEmpty())
        return problem;
    if (QString problem = Recipients::addressProblem(recipient.channel, recipient.address,
                                                     recipient.port, storage);
        !problem.isEmpty())
        return problem;
    if (group(recipient.name))
        return QStringLiteral("%1 is the name of a group").arg(recipient.name);
    for (Recipient& one : m_recipients) {
        if (one.name == recipient.name) {
            one = recipient;
            return {};
        }
    }
    m_recipients.append(recipient);
    return {};
}

QString RecipientBook::setGroup(RecipientGroup group) {
    group.name = Recipients::normalName(group.name);
    if (QString problem = Recipients::nameProblem(group.name); !problem.isEmpty())
        return problem;
    if (recipient(group.name))
        return QStringLiteral("%1 is the name of a recipient").arg(group.name);
    if (group.members.isEmpty())
        return QStringLiteral("the group %1 has no members").arg(group.name);
    for (QString& member : group.members) {
        member = Recipients::normalName(member);
        if (!contains(member) && member != group.name)
            return QStringLiteral("%1 is no recipient or group").arg(member);
    }
    // A group reached again through its own members would be opened forever.
    RecipientBook trial = *this;
    trial.m_groups.removeIf([&](const RecipientGroup& one) { return one.name == group.name; });
    trial.m_groups.append(group);
    QStringList path{group.name};
    const std::function<QString(const RecipientGroup&)> loop =
        [&](const RecipientGroup& at) -> QString {
        for (const QString& member : at.members) {
            if (path.contains(member))
                return QStringLiteral("the group %1 would contain itself (%2)")
                    .arg(group.name, (path + QStringList{member}).join(QStringLiteral(" > ")));
            if (const RecipientGroup* inner = trial.group(member)) {
                path.append(member);
                if (QString found = loop(*inner); !found.isEmpty())
                    return found;
                path.removeLast();
            }
        }
        return {};
    };
    if (QString found = loop(group); !found.isEmpty())
        return found;
    for (RecipientGroup& one : m_groups) {
        if (one.name == group.name) {
            one = group;
            return {};
        }
    }
    m_groups.append(group);
    return {};
}

QString RecipientBook::remove(const QString& name) {
    const QString wanted = Recipients::normalName(name);
    const qsizetype before = m_recipients.size() + m_groups.size();
    m_recipients.removeIf([&](const Recipient& one) { return one.name == wanted; });
    m_groups.removeIf([&](const RecipientGroup& one) { return one.name == wanted; });
    if (m_recipients.size() + m_groups.size() == before)
        return QStringLiteral("%1 is no recipient or group").arg(wanted);
    return {};
}

QList<PageTarget> RecipientBook::targetsOf(const QStringList& names) const {
    QList<PageTarget> targets;
    if (names.isEmpty()) {
        targets.append(PageTarget{});
        return targets;
    }
    for (const QString& name : names) {
        const QString wanted = Recipients::normalName(name);
        if (const Recipient* one = recipient(wanted)) {
            appendOnce(targets, PageTarget{*one, one->name, {}, false});
        } else if (const RecipientGroup* inner = group(wanted)) {
            QStringList opened;
            openGroup(*inner, targets, opened);
        } else {
            appendOnce(targets, PageTarget{std::nullopt, wanted, {}, true});
        }
    }
    return targets;
}

void RecipientBook::openGroup(const RecipientGroup& outer, QList<PageTarget>& targets,
                              QStringList& opened) const {
    if (opened.contains(outer.name))
        return; // a loop written by hand into the file: each group opens once
    opened.append(outer.name);
    for (const QString& member : outer.members) {
        if (const Recipient* one = recipient(member)) {
            appendOnce(targets, PageTarget{*one, one->name, outer.name, false});
        } else if (const RecipientGroup* inner = group(member)) {
            openGroup(*inner, targets, opened);
        } else {
            appendOnce(targets, PageTarget{std::nullopt, member, outer.name, true});
        }
    }
}

QByteArray RecipientBook::toJson() const {
    QJsonArray recipients;
    for (const Recipient& one : m_recipients) {
        QJsonObject object{{QStringLiteral("name"), one.name},
                           {QStringLiteral("channel"), DeliveryChannels::name(one.channel)},
                           {QStringLiteral("address"), one.address}};
        if (one.port > 0)
            object.insert(QStringLiteral("port"), one.port);
        recipients.append(object);
    }
    QJsonArray groups;
    for (const RecipientGroup& one : m_groups)
        groups.append(
            QJsonObject{{QStringLiteral("name"), one.name},
                        {QStringLiteral("members"), QJsonArray::fromStringList(one.members)}});
    return QJsonDocument(QJsonObject{{QStringLiteral("recipients"), recipients},
                                     {QStringLiteral("groups"), groups}})
        .toJson(QJsonDocument::Indented);
}

std::optional<RecipientBook> RecipientBook::fromJson(const QByteArray& json, QString* problem) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    const auto fail = [problem](const QString& what) -> std::optional<RecipientBook> {
        if (problem)
            *problem = what;
        return std::nullopt;
    };
    if (error.error != QJsonParseError::NoError)
        return fail(error.errorString());
    if (!document.isObject())
        return fail(QStringLiteral("it holds no object"));
    RecipientBook book;
    for (const QJsonValue& value :
         document.object().value(QStringLiteral("recipients")).toArray()) {
        const QJsonObject object = value.toObject();
        const auto channel =
            DeliveryChannels::fromName(object.value(QStringLiteral("channel")).toString());
        Recipient one{Recipients::normalName(object.value(QStringLiteral("name")).toString()),
                      channel.value_or(DeliveryChannel::Tone),
                      object.value(QStringLiteral("address")).toString(),
                      object.value(QStringLiteral("port")).toInt()};
        if (!channel || !Recipients::nameProblem(one.name).isEmpty() || book.contains(one.name))
            return fail(QStringLiteral("the recipient \"%1\" is not one the program wrote")
                            .arg(object.value(QStringLiteral("name")).toString()));
        book.m_recipients.append(one);
    }
    for (const QJsonValue& value : document.object().value(QStringLiteral("groups")).toArray()) {
        const QJsonObject object = value.toObject();
        RecipientGroup one{Recipients::normalName(object.value(QStringLiteral("name")).toString()),
                           {}};
        for (const QJsonValue& member : object.value(QStringLiteral("members")).toArray())
            one.members.append(Recipients::normalName(member.toString()));
        if (!Recipients::nameProblem(one.name).isEmpty() || book.contains(one.name))
            return fail(QStringLiteral("the group \"%1\" is not one the program wrote")
                            .arg(object.value(QStringLiteral("name")).toString()));
        book.m_groups.append(one);
    }
    return book;
}

QString RecipientBook::load(const QString& path) {
    *this = RecipientBook();
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 could not be read: %2").arg(path, file.errorString());
    QString problem;
    std::optional<RecipientBook> read = fromJson(file.readAll(), &problem);
    if (!read)
        return jsonProblem(path, problem);
    *this = std::move(*read);
    return {};
}

QString RecipientBook::userPath() {
    return StandardFolders::configFolder() + QLatin1Char('/') + FileName;
}

RecipientBook RecipientBook::ofUser(QString* problem) {
    RecipientBook book;
    const QString failed = book.load(userPath());
    if (problem)
        *problem = failed;
    return book;
}

QString RecipientBook::edit(const QString& path,
                            const std::function<QString(RecipientBook&)>& change) {
    StandardFolders::ensurePrivateFolder(QFileInfo(path).absolutePath());
    FileLock lock(path + QStringLiteral(".lock"));
    if (!lock.lock(FileLock::EditTimeoutMilliseconds))
        return lock.errorString();
    RecipientBook book;
    if (QString failed = book.load(path); !failed.isEmpty())
        return failed;
    if (QString refused = change(book); !refused.isEmpty())
        return refused;
    return book.save(path);
}

QString RecipientBook::save(const QString& path) const {
    StandardFolders::ensurePrivateFolder(QFileInfo(path).absolutePath());
    return PlainFile::writePrivately(path, toJson());
}

namespace Recipients {

QStringList namesOf(const QString& field) {
    QStringList names;
    for (const QString& part : field.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = normalName(part);
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QString fieldOf(const QStringList& names) {
    QStringList kept;
    for (const QString& name : names)
        if (const QString normal = normalName(name); !normal.isEmpty() && !kept.contains(normal))
            kept.append(normal);
    return kept.join(QLatin1Char(';'));
}

QString normalName(const QString& name) {
    return name.trimmed().toUpper();
}

QString nameProblem(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("a name cannot be blank");
    if (name.size() > RecipientBook::LongestName)
        return QStringLiteral("a name holds at most %1 characters").arg(RecipientBook::LongestName);
    for (const QChar c : name) {
        const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                             (c >= u'0' && c <= u'9') || c == u' ' || c == u'-';
        if (!allowed)
            return QStringLiteral(
                       "a name holds only letters, digits, blanks and \"-\" (not \"%1\")")
                .arg(c);
    }
    return {};
}

QString addressProblem(DeliveryChannel channel, const QString& address, int port,
                       const SettingStorage& storage) {
    const QString channelName = DeliveryChannels::name(channel);
    if (address.trimmed().isEmpty())
        return QStringLiteral("the address cannot be blank");
    if (port != 0 && channel != DeliveryChannel::Tone)
        return QStringLiteral("only a tone recipient has a COM port of its own");
    if (port != 0 && (port < 1 || port > 9))
        return QStringLiteral("the COM port is one digit, 1 to 9");
    if (channel == DeliveryChannel::Tone)
        return SettingValidators::checkPagingSequence(address, storage);
    const QStringList keys = addressKeys(channel);
    const QStringList parts = addressParts(channel, address);
    if (parts.size() != keys.size())
        return QStringLiteral("a %1 address is the terminal's number and the pager ID, "
                              "written number/ID")
            .arg(channelName);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const ChannelSetting* setting = DeliveryChannels::setting(keys.at(i));
        if (parts.at(i).trimmed().isEmpty())
            return QStringLiteral("%1 cannot be blank").arg(setting->inSentence());
        if (QString problem = setting->check(parts.at(i), storage); !problem.isEmpty())
            return problem;
    }
    return {};
}

void applyTo(const Recipient& recipient, SettingsState& settings) {
    DeliverySettings& delivery = settings.Delivery;
    if (delivery.channel != recipient.channel)
        delivery.storedProblem.clear(); // said of the Setting dialog's channel, not this one
    delivery.channel = recipient.channel;
    if (recipient.channel == DeliveryChannel::Tone) {
        settings.PagingSequence = recipient.address;
        if (recipient.port > 0)
            settings.ComPort = QString::number(recipient.port);
        return;
    }
    const QStringList keys = addressKeys(recipient.channel);
    const QStringList parts = addressParts(recipient.channel, recipient.address);
    for (qsizetype i = 0; i < keys.size() && i < parts.size(); ++i)
        DeliveryChannels::setting(keys.at(i))->setIn(delivery, parts.at(i));
}

QList<DeliveryChannel> channelsOf(const RecipientBook& book, const QStringList& names) {
    QList<DeliveryChannel> channels;
    for (const PageTarget& target : book.targetsOf(names))
        if (target.recipient && !channels.contains(target.recipient->channel))
            channels.append(target.recipient->channel);
    return channels;
}

bool allText(const RecipientBook& book, const QStringList& names) {
    if (names.isEmpty())
        return false;
    const QList<PageTarget> targets = book.targetsOf(names);
    return std::all_of(targets.begin(), targets.end(), [](const PageTarget& target) {
        return target.recipient && isText(target.recipient->channel);
    });
}

QString textProblem(const QString& message, const QList<DeliveryChannel>& channels) {
    for (qsizetype at = 0; at < message.size(); ++at) {
        for (const DeliveryChannel channel : channels) {
            if (!carries(channel, message.at(at)))
                return QStringLiteral("the character \"%1\" (character %2) cannot go through %3")
                    .arg(message.at(at))
                    .arg(at + 1)
                    .arg(DeliveryChannels::name(channel));
        }
    }
    return {};
}

} // namespace Recipients
