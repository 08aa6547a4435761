#include "dispatch/WctpRequest.h"

#include <QXmlStreamWriter>

QByteArray WctpRequest::toXml() const {
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDTD(DocumentType);
    xml.writeStartElement(QStringLiteral("wctp-Operation"));
    xml.writeAttribute(QStringLiteral("wctpVersion"), Version);
    xml.writeStartElement(QStringLiteral("wctp-SubmitClientMessage"));

    xml.writeStartElement(QStringLiteral("wctp-SubmitClientHeader"));
    xml.writeAttribute(QStringLiteral("submitTimestamp"),
                       submitted.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    xml.writeEmptyElement(QStringLiteral("wctp-ClientOriginator"));
    xml.writeAttribute(QStringLiteral("senderID"), senderId);
    if (!securityCode.isEmpty())
        xml.writeAttribute(QStringLiteral("securityCode"), securityCode);
    xml.writeEmptyElement(QStringLiteral("wctp-Recipient"));
    xml.writeAttribute(QStringLiteral("recipientID"), recipientId);
    xml.writeEndElement(); // wctp-SubmitClientHeader

    xml.writeStartElement(QStringLiteral("wctp-Payload"));
    xml.writeTextElement(QStringLiteral("wctp-Alphanumeric"), message);
    xml.writeEndElement(); // wctp-Payload

    xml.writeEndElement(); // wctp-SubmitClientMessage
    xml.writeEndElement(); // wctp-Operation
    xml.writeEndDocument();
    return body;
}
