#pragma once

#include "settings/KeyMapEntry.h"
#include "settings/SettingsState.h"

#include <QString>

// A key map made for a few characters of a test, completed: empty mode
// codes become "#1" and "#2", and every empty row from the third on gets a character of the message
// alphabet that no row names yet, with a dialable code ("99"), so the key map passes the check a
// page must pass and the test's own rows keep their codes.
inline void completeKeyMap(SettingsState& settings) {
    if (settings.keyMapRow(SettingsState::LetterModeRow).Code.isEmpty())
        settings.keyMapRow(SettingsState::LetterModeRow) = {QStringLiteral("Alpha"),
                                                            QStringLiteral("#1")};
    if (settings.keyMapRow(SettingsState::DigitModeRow).Code.isEmpty())
        settings.keyMapRow(SettingsState::DigitModeRow) = {QStringLiteral("Numeric"),
                                                           QStringLiteral("#2")};
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $%&-.?");
    qsizetype next = 0;
    for (int row = SettingsState::FirstCharacterRow; row <= SettingsState::KeyMapRows; ++row) {
        if (!settings.keyMapRow(row).Character.isEmpty())
            continue;
        for (; next < alphabet.size(); ++next) {
            const QString text = KeyMapEntry::characterText(alphabet.at(next).toLower());
            bool named = false;
            for (const KeyMapEntry& entry : settings.KeyMap)
                named = named || entry.Character == text;
            if (!named) {
                settings.keyMapRow(row) = {text, QStringLiteral("99")};
                ++next;
                break;
            }
        }
    }
}
