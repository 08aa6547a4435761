/*
 * Converts registry keys to line-based text and back. write() emits a heading, each key followed
 * by its values, and a closing line; read() splits each line into tokens, matches them against the
 * few patterns it knows and gives up the whole text at the first line that does not fit. Escaping
 * ties the two together: it keeps quotes and line breaks out of the texts, so lines can be split
 * before anything is unescaped.
 */
#include "platform/registry/HiveTextFormat.h"

namespace {

// read() demands this word and the version exactly, so a change to either makes existing files
// unreadable.
const QByteArray kMagic = QByteArrayLiteral("tamsel-quorvane-hive");
const QByteArray kVersion = QByteArrayLiteral("1");

struct TypeName {
    quint32 type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {
    {0, "REG_NONE"},   {1, "REG_SZ"},    {2, "REG_EXPAND_SZ"},
    {3, "REG_BINARY"}, {4, "REG_DWORD"}, {7, "REG_MULTI_SZ"},
};

// A type outside the table, such as 11, is written as a decimal number, which typeFromText turns
// back into the same type.
QByteArray typeToText(quint32 type) {
    for (const TypeName& entry : kTypeNames) {
        if (entry.type == type)
            return QByteArray(entry.name);
    }
    return QByteArray::number(type);
}

// Table names are tried first, then a decimal number; other words and numbers beyond 32 bits give
// nothing.
std::optional<quint32> typeFromText(const QByteArray& text) {
    for (const TypeName& entry : kTypeNames) {
        if (text == entry.name)
            return entry.type;
    }
    bool ok = false;
    const quint32 type = text.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return type;
}

QByteArray quoted(const QString& text) {
    return '"' + HiveTextFormat::escape(text.toUtf8()) + '"';
}

QByteArray quotedBytes(const QByteArray& bytes) {
    return '"' + HiveTextFormat::escape(bytes) + '"';
}

// One token of a line: a bare word, or a quoted text (already unescaped).
struct Token {
    QByteArray text;
    bool quoted = false;
};

std::optional<QList<Token>> tokenize(const QByteArray& line) {
    QList<Token> tokens;
    qsizetype pos = 0;
    while (pos < line.size()) {
        const char c = line[pos];
        if (c == ' ' || c == '\t') {
            ++pos;
            continue;
        }
        if (c == '"') {
            // The next quote can be taken as the closing one, because escape() writes a quote
            // inside a text as %22.
            const qsizetype close = line.indexOf('"', pos + 1);
            if (close < 0)
                return std::nullopt;
            const auto text = HiveTextFormat::unescape(line.mid(pos + 1, close - pos - 1));
            if (!text)
                return std::nullopt;
            tokens.append({*text, true});
            pos = close + 1;
            continue;
        }
        qsizetype end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '"')
            ++end;
        tokens.append({line.mid(pos, end - pos), false});
        pos = end;
    }
    return tokens;
}

// A quoted "end" is data and not a keyword, so the quoting is checked as well as the text.
bool isWord(const Token& token, const char* word) {
    return !token.quoted && token.text == word;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

namespace HiveTextFormat {

QByteArray escape(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed; without the cast a byte such as 0xC3 could be negative, and its
        // shifted value would index outside the digits. As unsigned it gives %C3.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7e && c != '"' && c != '%') {
            out.append(c);
        } else {
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0f]);
        }
    }
    return out;
}

std::optional<QByteArray> unescape(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.append(text[i]);
            continue;
        }
        // Two digits must follow, so a text ending in %4 is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For %2A this is 2 times 16 plus 10, the byte 42. The index then moves to the second
        // digit, and the loop's own step goes past it.
        out.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

QByteArray write(const QList<RegistryHive::KeyEntry>& keys, const QString& hiveName) {
    QByteArray out;
    out += "; Tamsel Quorvane registry hive " + hiveName.toUtf8() + '\n';
    out += "; Texts stand in double quotes; other bytes, '\"' and '%' are written as %HH.\n";
    out += kMagic + ' ' + kVersion + '\n';
    for (const RegistryHive::KeyEntry& key : keys) {
        out += "key " + quoted(key.path) + " class " + quoted(key.classText) + '\n';
        for (const RegistryHive::Value& value : key.values)
            out += "value " + quoted(value.name) + ' ' + typeToText(value.type) + ' ' +
                   quotedBytes(value.data) + '\n';
    }
    out += "end\n";
    return out;
}

std::optional<QList<RegistryHive::KeyEntry>> read(const QByteArray& text) {
    QList<RegistryHive::KeyEntry> keys;
    bool sawHeading = false;
    bool sawEnd = false;

    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        // This comes before the end check, so blank lines and comments may follow the end line.
        // The empty piece that split leaves after the last line break passes here too.
        if (trimmed.isEmpty() || trimmed.startsWith(';'))
            continue;
        if (sawEnd)
            return std::nullopt; // nothing may follow the end

        const auto tokens = tokenize(trimmed);
        if (!tokens || tokens->isEmpty())
            return std::nullopt;
        const QList<Token>& t = *tokens;

        if (!sawHeading) {
            if (t.size() != 2 || !isWord(t[0], kMagic.constData()) ||
                !isWord(t[1], kVersion.constData()))
                return std::nullopt;
            sawHeading = true;
        } else if (t.size() == 1 && isWord(t[0], "end")) {
            sawEnd = true;
        } else if (t.size() == 4 && isWord(t[0], "key") && t[1].quoted && isWord(t[2], "class") &&
                   t[3].quoted) {
            // The key starts without values; the value lines that follow are added to the last key
            // in the list, so line order decides where a value belongs.
            keys.append({QString::fromUtf8(t[1].text), QString::fromUtf8(t[3].text), {}});
        } else if (t.size() == 4 && isWord(t[0], "value") && t[1].quoted && !t[2].quoted &&
                   t[3].quoted) {
            if (keys.isEmpty())
                return std::nullopt; // a value outside any key
            const auto type = typeFromText(t[2].text);
            if (!type)
                return std::nullopt;
            keys.last().values.append({QString::fromUtf8(t[1].text), *type, t[3].text});
        } else {
            return std::nullopt;
        }
    }
    // A text cut off between two lines is well formed as far as it goes; only the missing end line
    // shows the loss.
    if (!sawEnd)
        return std::nullopt;
    return keys;
}

} // namespace HiveTextFormat
