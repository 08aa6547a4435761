#include "dispatch/WctpReply.h"

#include <QXmlStreamReader>

namespace {

bool isConfirmation(const QString& name) {
    return name == QStringLiteral("wctp-Confirmation") ||
           name == QStringLiteral("wctp-SubmitClientResponse");
}

bool isSuccess(QStringView name) {
    return name == u"wctp-Success" || name == u"wctp-ClientSuccess";
}

// The attribute's value, or the element's own text when there is no such
// attribute (the reader then stands at the element's end).
QString attributeOrText(QXmlStreamReader& xml, const QString& attribute) {
    const QXmlStreamAttributes attributes = xml.attributes();
    if (attributes.hasAttribute(attribute))
        return attributes.value(attribute).toString().trimmed();
    return xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
}

} // namespace

WctpReply WctpReply::parse(const QByteArray& body) {
    WctpReply reply;
    bool found = false;
    QXmlStreamReader xml(body);
    QStringList open; // the names of the elements the reader stands in
    QString root;     // the name of the document's element
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            open.removeLast();
        if (token != QXmlStreamReader::StartElement)
            continue;
        open.append(xml.name().toString());
        if (root.isEmpty())
            root = open.constFirst();
        // The answer: an element inside the confirmation inside the operation.
        if (found || open.size() != 3 || open[0] != QStringLiteral("wctp-Operation") ||
            !isConfirmation(open[1]))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (isSuccess(xml.name())) {
            reply.kind = Kind::Success;
            reply.code = attributes.value(QStringLiteral("successCode")).toString().trimmed();
            reply.trackingNumber =
                attributes.value(QStringLiteral("trackingNumber")).toString().trimmed();
            reply.text = attributeOrText(xml, QStringLiteral("successText"));
        } else if (xml.name() == u"wctp-Failure") {
            reply.kind = Kind::Failure;
            reply.code = attributes.value(QStringLiteral("errorCode")).toString().trimmed();
            reply.text = attributeOrText(xml, QStringLiteral("errorText"));
        } else {
            continue;
        }
        found = true;
        if (xml.isEndElement()) // its text was read up to its end
            open.removeLast();
    }
    if (body.trimmed().isEmpty()) {
        WctpReply empty;
        empty.problem = QStringLiteral("it is empty");
        return empty;
    }
    if (xml.hasError()) {
        WctpReply notXml;
        notXml.problem = QStringLiteral("it is not XML (%1, line %2)")
                             .arg(xml.errorString())
                             .arg(xml.lineNumber());
        return notXml;
    }
    if (!found) {
        WctpReply other;
        other.problem = root == QStringLiteral("wctp-Operation")
                            ? QStringLiteral("it holds no wctp-Success or wctp-Failure in a "
                                             "wctp-Confirmation")
                            : QStringLiteral("it is <%1>, not <wctp-Operation>").arg(root);
        return other;
    }
    return reply;
}
