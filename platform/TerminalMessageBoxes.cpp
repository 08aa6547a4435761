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
    // The boxes' own line breaks; any other control character is the text's
    // and is shown escaped where the line is written.
    static const QRegularExpression lineBreaks(QStringLiteral("[ \\t]*(?:\\r\\n)+[ \\t]*"));
    return text.trimmed().replace(lineBreaks, QStringLiteral(" "));
}
