#include "icalendar/EventRecipients.h"

#include "ProgramIdentity.h"
#include "icalendar/IcalHandles.h"
#include "settings/DeliveryChannels.h"
#include "settings/Recipients.h"

#include <QUrl>

namespace {

const QString MailChannel = QStringLiteral("mail");

// "urn:x-tamsel-quorvane:recipient:NIGHT%20SHIFT": a URI for someone who has no mail address.
QString urnPrefix() {
    return QStringLiteral("urn:x-%1:recipient:").arg(ProgramIdentity::FolderName);
}

QString urnOf(const QString& name) {
    return urnPrefix() + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

bool startsWithMailto(const QString& uri) {
    return uri.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

// The mail recipient of the book at that address, or nullptr.
const Recipient* mailRecipient(const RecipientBook& book, const QString& address) {
    for (const Recipient& one : book.recipients())
        if (DeliveryChannels::name(one.channel) == MailChannel &&
            one.address.compare(address, Qt::CaseInsensitive) == 0)
            return &one;
    return nullptr;
}

} // namespace

namespace EventRecipients {

void write(icalcomponent* event, const QStringList& names, const RecipientBook& book) {
    if (names.isEmpty())
        return;
    const QByteArray organizer =
        QStringLiteral("urn:x-%1:program").arg(ProgramIdentity::FolderName).toUtf8();
    icalproperty* program = icalproperty_new_organizer(organizer.constData());
    icalproperty_add_parameter(program,
                               icalparameter_new_cn(ProgramIdentity::Name.toUtf8().constData()));
    icalcomponent_add_property(event, program);
    for (const QString& name : names) {
        const Recipient* recipient = book.recipient(name);
        const bool mail = recipient && DeliveryChannels::name(recipient->channel) == MailChannel;
        const QByteArray uri =
            (mail ? QStringLiteral("mailto:") + recipient->address : urnOf(name)).toUtf8();
        icalproperty* attendee = icalproperty_new_attendee(uri.constData());
        icalproperty_add_parameter(attendee, icalparameter_new_cn(name.toUtf8().constData()));
        if (book.group(name))
            icalproperty_add_parameter(attendee, icalparameter_new_cutype(ICAL_CUTYPE_GROUP));
        icalcomponent_add_property(event, attendee);
    }
}

Mapped read(icalcomponent* event, const RecipientBook& book) {
    Mapped mapped;
    for (icalproperty* attendee = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY);
         attendee; attendee = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        const char* value = icalproperty_get_attendee(attendee);
        const QString uri = value ? QString::fromUtf8(value).trimmed() : QString();
        icalparameter* cnParameter = icalproperty_get_first_parameter(attendee, ICAL_CN_PARAMETER);
        const char* cnText = cnParameter ? icalparameter_get_cn(cnParameter) : nullptr;
        const QString cn = cnText ? QString::fromUtf8(cnText).trimmed() : QString();

        QString name;
        if (!cn.isEmpty() && Recipients::nameProblem(cn).isEmpty() && book.contains(cn))
            name = Recipients::normalName(cn);
        else if (startsWithMailto(uri)) {
            if (const Recipient* one = mailRecipient(book, uri.mid(7)))
                name = one->name;
        } else if (uri.startsWith(urnPrefix(), Qt::CaseInsensitive)) {
            const QString named = QUrl::fromPercentEncoding(uri.mid(urnPrefix().size()).toUtf8());
            if (Recipients::nameProblem(named).isEmpty() && book.contains(named))
                name = Recipients::normalName(named);
        }
        if (name.isEmpty()) {
            // Named as the calendar names it: its common name and address.
            QString shown = cn.isEmpty() ? uri : cn;
            if (!cn.isEmpty() && !uri.isEmpty() && !uri.startsWith(urnPrefix()))
                shown += QStringLiteral(" <") + uri + u'>';
            mapped.skipped.append(shown.left(120));
        } else if (!mapped.names.contains(name)) {
            mapped.names.append(name);
        }
    }
    return mapped;
}

} // namespace EventRecipients
