#pragma once

#include "settings/DeliverySettings.h"
#include "settings/KeyMapEntry.h"

#include <QString>
#include <array>

// The settings the whole program reads, one instance for the run.
struct SettingsState {
    static constexpr int KeyMapRows = 45;
    static constexpr int LetterModeRow = 1; // its Code switches the pager to letters
    static constexpr int DigitModeRow = 2;  // its Code switches the pager to digits
    static constexpr int FirstCharacterRow = 3;
    // What the schedule's rules are while nothing else is stored.
    static constexpr int DefaultLateLimitMinutes = 0;
    static constexpr int DefaultRetries = 0;
    static constexpr int DefaultRetryMinutes = 5;

    QString ComPort;        // modem port number as typed; empty = not configured
    QString PagingSequence; // modem command template with "DT" and "<M>"
    QString NoMessages =
        QStringLiteral("0"); // "0" shows guarded message boxes, anything else hides them
    short AutoLaunchOn = 0;  // 1 when the program starts with the desktop session
    QString ExePath;         // the program file, written as the autostart command
    // Scheduled pages later than this many minutes after their item's time
    // are not sent but recorded as missed; 0 sends them however late.
    int LateLimitMinutes = DefaultLateLimitMinutes;
    // A scheduled page that fails for a reason that may pass is tried again
    // this many times, RetryMinutes apart; 0 tries each page once.
    int Retries = DefaultRetries;
    int RetryMinutes = DefaultRetryMinutes;
    // Where the program may set wake alarms: the computer wakes from sleep a
    // minute before the next page.
    bool WakeForNextPage = false;
    std::array<KeyMapEntry, KeyMapRows> KeyMap; // index 0 is row 1
    DeliverySettings Delivery;                  // the channel pages go through, and its settings

    // Row access with the 1-based row numbers the key map is described in.
    KeyMapEntry& keyMapRow(int row) { return KeyMap.at(static_cast<std::size_t>(row - 1)); }
    const KeyMapEntry& keyMapRow(int row) const {
        return KeyMap.at(static_cast<std::size_t>(row - 1));
    }
    bool messagesShown() const { return NoMessages == QStringLiteral("0"); }
};
