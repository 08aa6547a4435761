#pragma once

#include "platform/MessageBoxes.h"

#include <QString>
#include <functional>

// Message boxes of a program run from a terminal: each box becomes one line
// of text (line breaks turned into blanks) for standard error. Nothing waits
// for an answer: an OK box is taken as read, and a question is declined (No,
// Cancel), since whatever the command line does is asked for by its
// options, never by a box.
class TerminalMessageBoxes final : public MessageBoxes {
public:
    using Writer = std::function<void(const QString& line)>;

    explicit TerminalMessageBoxes(Writer errorLine);

    Answer show(const QString& text, Icon icon, Buttons buttons, const QString& title) override;

    // The box's text on one line.
    static QString oneLine(const QString& text);

private:
    Writer m_errorLine; // takes the box's text as one line
};
