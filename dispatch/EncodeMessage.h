#pragma once

#include "settings/SettingsState.h"

#include <QString>

using KeyMapTable = decltype(SettingsState::KeyMap);

// Translates a message into pager key codes through the key map: the
// letter-mode code first, then each character's code, with the letter-mode or
// digit-mode code put in front of a letter or digit that changes the mode.
// Characters the key map does not hold are dropped.
QString EncodeMessage(const QString& message, const KeyMapTable& KeyMap);
