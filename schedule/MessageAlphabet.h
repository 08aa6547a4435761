#pragma once

#include <QString>
#include <optional>

// The characters a pager message may hold: "A" to "Z", "0" to "9", the
// blank, "$", "%", "&", "-", "." and "?". Every box that takes pager text
// (the item dialogs, the test message) and every other way in (the command
// line) applies the same rule: a character is first raised to upper case,
// then kept only when it is in the alphabet.
namespace MessageAlphabet {

bool contains(QChar c);

// The typing filter of a message box: the typed character code after the
// rule, or 0 to discard it. Backspace (8) passes.
int filterKey(int keyAscii);

// The same filter in the form of a text box's KeyPress handler, so every box
// that takes pager text installs the one rule:
//     KeyHandlers::install(box, keyDown, MessageAlphabet::KeyPress);
void KeyPress(int& keyAscii);

// A whole message under the same rule: upper-cased, or nothing when a
// character would be refused (with its position in firstRefused).
std::optional<QString> normalise(const QString& text, int* firstRefused = nullptr);

// The text without its leading and trailing blanks, as a message box keeps
// it on leaving (blanks only: the boxes take no other white space).
QString withoutOuterBlanks(const QString& text);

} // namespace MessageAlphabet
