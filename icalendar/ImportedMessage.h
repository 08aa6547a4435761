#pragma once

#include <QString>
#include <functional>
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

// What keeps a text from going to the item's recipients as it is, or empty.
using TextCheck = std::function<QString(const QString& text)>;

// With `asText` (an item whose every recipient takes text) small letters
// stay, and a character is refused (or replaced) when that check refuses it.
std::variant<QString, Refused> fromSummary(const QString& summary, bool replaceUnknown,
                                           const TextCheck& asText = {});

} // namespace ImportedMessage
