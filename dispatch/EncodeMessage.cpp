#include "dispatch/EncodeMessage.h"

QString EncodeMessage(const QString& message, const KeyMapTable& KeyMap) {
    const auto row = [&KeyMap](int number) -> const KeyMapEntry& {
        return KeyMap.at(static_cast<std::size_t>(number - 1));
    };
    const QString& letterMode = row(SettingsState::LetterModeRow).Code;
    const QString& digitMode = row(SettingsState::DigitModeRow).Code;

    // Every message starts in letter mode, announced to the pager even when
    // the message begins with a digit.
    QString encoded = letterMode;
    bool digits = false;
    for (const QChar original : message) {
        const QChar character = original.toLower();
        const char16_t n = character.unicode();
        if (n >= u'a' && n <= u'z' && digits) {
            encoded += letterMode;
            digits = false;
        } else if (n >= u'0' && n <= u'9' && !digits) {
            encoded += digitMode;
            digits = true;
        }
        // Rows 1 and 2 carry the mode codes and are never searched; the first
        // matching character row wins.
        const QString wanted = KeyMapEntry::characterText(character);
        for (int number = SettingsState::FirstCharacterRow; number <= SettingsState::KeyMapRows;
             ++number) {
            if (row(number).Character == wanted) {
                encoded += row(number).Code;
                break;
            }
        }
    }
    return encoded;
}
