/*
 * Decides whether the settings are complete enough to page, and puts the answer into words.
 * missing() collects the names of blank settings that the chosen channel needs, and missingText()
 * and setCommands() turn that list into a sentence and into command-line options. keyMapProblem()
 * is separate: it walks through the characters a message may hold and reports those the key map
 * cannot dial. All of it only reads the state passed in.
 */
#include "settings/SettingsCheck.h"

#include "schedule/MessageAlphabet.h"
#include "settings/SettingsState.h"

namespace {

// An empty code has to be refused before the loop, which would otherwise find nothing wrong with
// it. The comparison is case-sensitive: "A1" is dialable, "a1" is not.
bool dialable(const QString& code) {
    static const QString keys = QStringLiteral("0123456789*#ABCD");
    if (code.isEmpty())
        return false;
    for (const QChar c : code)
        if (!keys.contains(c))
            return false;
    return true;
}

// How a character lacking a code is named: as the key map names it, letters in capitals.
QString shown(const QString& characterText) {
    // A text longer than one character is a name rather than the character itself, so its spelling
    // is kept.
    return characterText.size() == 1 ? characterText.toUpper() : characterText;
}

// The characters a message may hold: letters, digits, then the others.
QString alphabetInOrder() {
    QString letters, digits, others;
    // The loop covers printable ASCII, 32 to 126. Sorting into three strings puts letters first in
    // the problem list, although digits come before them in code order.
    for (char16_t n = 32; n < 127; ++n) {
        const QChar c(n);
        if (MessageAlphabet::contains(c))
            (c.isLetter() ? letters : c.isDigit() ? digits : others).append(c);
    }
    return letters + digits + others;
}

} // namespace

namespace SettingsCheck {

QStringList missing(const SettingsState& settings) {
    QStringList names;
    const ChannelDescription& channel = DeliveryChannels::of(settings.Delivery.channel);
    // A blank port matters only to a channel that dials through the modem; the paging sequence
    // below has a narrower condition of its own.
    if (settings.ComPort.isEmpty() && channel.usesModem())
        names.append(QStringLiteral("COMPort"));
    if (settings.PagingSequence.isEmpty() &&
        channel.message == ChannelDescription::Message::KeyCodes)
        names.append(QStringLiteral("PageSequence"));
    // The value is trimmed, so blanks alone count as missing. This is where a blank that the
    // single checks let pass is caught, if the channel needs the setting.
    for (const ChannelSetting& setting : channel.settings)
        if (setting.needed() && setting.valueIn(settings.Delivery).trimmed().isEmpty())
            names.append(setting.key);
    return names;
}

QString keyMapProblem(const SettingsState& settings) {
    QStringList problems;
    QStringList tooLong; // dialable codes longer than one dial command carries
    // A code lands in at most one list. An empty or undialable one goes to `problems` whatever its
    // length; a dialable one of 31 characters for A goes to `tooLong` as "A (31)".
    const auto check = [&](const QString& code, const QString& name) {
        if (!dialable(code))
            problems.append(name);
        else if (code.size() > LongestCode)
            tooLong.append(QStringLiteral("%1 (%2)").arg(name).arg(code.size()));
    };
    check(settings.keyMapRow(SettingsState::LetterModeRow).Code,
          QStringLiteral("the letter mode (row 1)"));
    check(settings.keyMapRow(SettingsState::DigitModeRow).Code,
          QStringLiteral("the digit mode (row 2)"));

    for (const QChar character : alphabetInOrder()) {
        // The first row of the character is the one a message is keyed through.
        const QString text = KeyMapEntry::characterText(character.toLower());
        const KeyMapEntry* found = nullptr;
        // The search covers rows 3 to 45 and stops at the first match, so a later duplicate row is
        // neither used nor checked.
        for (int row = SettingsState::FirstCharacterRow; row <= SettingsState::KeyMapRows && !found;
             ++row)
            if (settings.keyMapRow(row).Character == text)
                found = &settings.keyMapRow(row);
        // A character without a row is passed on as an empty code, and so is reported just like a
        // row whose code is blank.
        check(found ? found->Code : QString(), shown(text));
    }
    QStringList sentences;
    if (!problems.isEmpty())
        sentences.append(QStringLiteral("KeyMap.dat has no dialable code for ") +
                         problems.join(QStringLiteral(", ")) + u'.');
    if (!tooLong.isEmpty())
        sentences.append(QStringLiteral("KeyMap.dat has codes longer than one dial command "
                                        "carries (%1 characters) for ")
                             .arg(LongestCode) +
                         tooLong.join(QStringLiteral(", ")) + u'.');
    return sentences.join(u' ');
}

QString missingText(const QStringList& missing) {
    QStringList texts;
    for (const QString& name : missing) {
        if (name == QStringLiteral("COMPort"))
            texts.append(QStringLiteral("COMPort (Modem COM Port)"));
        else if (name == QStringLiteral("PageSequence"))
            texts.append(QStringLiteral("PageSequence (Paging Sequence)"));
        else if (const ChannelSetting* setting = DeliveryChannels::setting(name))
            texts.append(QStringLiteral("%1 (%2)").arg(name, setting->label));
        else
            texts.append(name);
    }
    // The list must not be empty: with no names this would read " are blank".
    return texts.join(QStringLiteral(" and ")) +
           (missing.size() == 1 ? QStringLiteral(" is blank") : QStringLiteral(" are blank"));
}

QString setCommands(const QStringList& missing) {
    QStringList commands;
    // The two names compared here must stay the same as those missing() appends; other names are
    // already the keys that --set takes.
    for (const QString& name : missing) {
        // The two the Setting dialog keeps go by their registry names.
        const QString key = name == QStringLiteral("COMPort") ? QStringLiteral("com-port")
                            : name == QStringLiteral("PageSequence")
                                ? QStringLiteral("paging-sequence")
                                : name;
        commands.append(QStringLiteral("--set %1 VALUE").arg(key));
    }
    return commands.join(QStringLiteral(" and "));
}

} // namespace SettingsCheck
