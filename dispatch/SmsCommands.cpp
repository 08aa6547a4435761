#include "dispatch/SmsCommands.h"

#include <QStringList>

namespace SmsCommands {

QByteArray check() {
    return "AT";
}

QByteArray simState() {
    return "AT+CPIN?";
}

QByteArray enterPin(const QString& pin) {
    return "AT+CPIN=\"" + pin.toLatin1() + '"';
}

QByteArray textMode() {
    return "AT+CMGF=1";
}

QByteArray characterSet() {
    return "AT+CSCS=\"IRA\"";
}

QByteArray sendTo(const QString& number) {
    const QByteArray typeOfAddress = number.startsWith(u'+') ? "145" : "129";
    return "AT+CMGS=\"" + number.toLatin1() + "\"," + typeOfAddress;
}

QByteArray text(const QString& message) {
    return message.toLatin1() + CtrlZ;
}

QString simStateOf(const QStringList& information) {
    for (const QString& line : information)
        if (line.startsWith(QStringLiteral("+CPIN:")))
            return line.mid(6).trimmed();
    return QString();
}

QString errorMeaning(const QString& resultLine) {
    static const struct {
        const char* prefix;
        int number;
        const char* meaning;
    } Known[] = {
        {"+CMS ERROR:", 300, "the modem failed"},
        {"+CMS ERROR:", 302, "operation not allowed"},
        {"+CMS ERROR:", 304, "invalid PDU mode parameter"},
        {"+CMS ERROR:", 305, "invalid text mode parameter"},
        {"+CMS ERROR:", 310, "no SIM inserted"},
        {"+CMS ERROR:", 311, "the SIM wants its PIN"},
        {"+CMS ERROR:", 313, "SIM failure"},
        {"+CMS ERROR:", 314, "SIM busy"},
        {"+CMS ERROR:", 316, "the SIM wants its PUK"},
        {"+CMS ERROR:", 322, "memory full"},
        {"+CMS ERROR:", 330, "SMSC address unknown"},
        {"+CMS ERROR:", 331, "no network service"},
        {"+CMS ERROR:", 332, "network time-out"},
        {"+CMS ERROR:", 500, "unknown error"},
        {"+CME ERROR:", 10, "no SIM inserted"},
        {"+CME ERROR:", 11, "the SIM wants its PIN"},
        {"+CME ERROR:", 12, "the SIM wants its PUK"},
        {"+CME ERROR:", 13, "SIM failure"},
        {"+CME ERROR:", 14, "SIM busy"},
        {"+CME ERROR:", 16, "incorrect password"},
        {"+CME ERROR:", 30, "no network service"},
    };
    for (const auto& known : Known) {
        const QLatin1String prefix(known.prefix);
        if (resultLine.startsWith(prefix) &&
            resultLine.mid(prefix.size()).trimmed() == QString::number(known.number))
            return QString::fromLatin1(known.meaning);
    }
    return QString();
}

qsizetype promptLength(const QByteArray& received) {
    // The prompt starts a line of its own; some modems leave out the blank.
    for (qsizetype at = received.indexOf('>'); at >= 0; at = received.indexOf('>', at + 1)) {
        if (at > 0 && received.at(at - 1) != '\n' && received.at(at - 1) != '\r')
            continue;
        return at + 1 < received.size() && received.at(at + 1) == ' ' ? at + 2 : at + 1;
    }
    return 0;
}

} // namespace SmsCommands
