#include "platform/TerminalMessageBoxes.h"

#include <QRegularExpression>

TerminalMessageBoxes::TerminalMessageBoxes(Writer errorLine) : m_errorLine(std::move(errorLine)) {}

MessageBoxes::Answer TerminalMessageBoxes::show(const QString& text, Icon, Buttons buttons,
                                                const QString&) {
    m_errorLine(oneLine(text));
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return Answer::No;
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    }
    return Answer::Ok;
}

QString TerminalMessageBoxes::oneLine(const QString& text) {
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return text.trimmed().replace(lineBreaks, QStringLiteral(" "));
}
