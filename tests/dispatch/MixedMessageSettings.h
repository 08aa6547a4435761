#pragma once

#include "settings/SettingsState.h"
#include "tests/support/CompleteKeyMap.h"

#include <QString>

// Settings that page the message "HI 5 A" through port 1: a key map of the
// letters and digits it holds, with the letter- and digit-mode codes (and
// codes of their own for the other characters), and
// the paging sequence the program is delivered with.
inline void fillMixedMessageSettings(SettingsState& settings) {
    settings.ComPort = QStringLiteral("1");
    settings.PagingSequence = QStringLiteral("ATM2X4DT12345678,,,,#<M>**,");
    settings.KeyMap[0] = {QStringLiteral("Alpha"), QStringLiteral("#1")};
    settings.KeyMap[1] = {QStringLiteral("Numeric"), QStringLiteral("#2")};
    settings.KeyMap[2] = {QStringLiteral("h"), QStringLiteral("42")};
    settings.KeyMap[3] = {QStringLiteral("i"), QStringLiteral("43")};
    settings.KeyMap[4] = {QStringLiteral("Space"), QStringLiteral("10")};
    settings.KeyMap[5] = {QStringLiteral("5"), QStringLiteral("05")};
    settings.KeyMap[6] = {QStringLiteral("a"), QStringLiteral("21")};
    settings.KeyMap[7] = {QStringLiteral("x"), QStringLiteral("7")};
    completeKeyMap(settings);
}

// The time-out message, shown whatever unattended execution says.
inline const QString ModemTimeoutText = QStringLiteral(
    "Modem failed to respond. Please check Modem Setting in your Window Control Panel.");
