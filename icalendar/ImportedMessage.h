#pragma once

#include <QString>
#include <variant>

// The SUMMARY of an event as a pager message, under the message rules of the
// New Item dialog (MessageAlphabet): the blanks around it dropped, small
// letters raised to capitals, and any other character outside the pager
// alphabet a reason to leave the event out. Only when the user asks for it
// is such a character replaced instead: a letter with an accent by its
// letter ("É" by "E"), anything else (a comma, a line break, "@") by a blank.
// A message longer than LongestMessage is left out.
namespace ImportedMessage {

// The longest message taken: what one text message carries (160
// characters), the least of the channels, so an imported item pages on each.
inline constexpr int LongestMessage = 160;

struct Refused {
    QString reason;
};

std::variant<QString, Refused> fromSummary(const QString& summary, bool replaceUnknown);

} // namespace ImportedMessage
