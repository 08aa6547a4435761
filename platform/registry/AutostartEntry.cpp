/*
 * Turns a program path into a desktop entry file and reads the command back out of it. Writing
 * goes through execValue, which quotes the path and then applies the string escapes; reading finds
 * the Exec line and lets execArguments undo both layers in reverse order. The two must stay mirror
 * images, or command() would no longer return the path that write() was given. The object holds
 * only the file path, so its answers come from the disk at each call.
 */
#include "platform/registry/AutostartEntry.h"

#include "ProgramIdentity.h"
#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kExecKey = QStringLiteral("Exec=");

// Characters that need a backslash inside a quoted Exec argument.
bool needsQuoteEscape(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
           c == QLatin1Char('\\');
}

// Undoes the escapes every string value of a desktop entry may hold.
QString unescapeString(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out.append(c);
            continue;
        }
        // An escape outside the five known ones keeps its backslash: \q stays \q.
        const QChar next = value[++i];
        if (next == QLatin1Char('s'))
            out.append(QLatin1Char(' '));
        else if (next == QLatin1Char('n'))
            out.append(QLatin1Char('\n'));
        else if (next == QLatin1Char('t'))
            out.append(QLatin1Char('\t'));
        else if (next == QLatin1Char('r'))
            out.append(QLatin1Char('\r'));
        else if (next == QLatin1Char('\\'))
            out.append(QLatin1Char('\\'));
        else
            out.append(c).append(next);
    }
    return out;
}

// The value of the Exec key in the main group of an entry's text.
std::optional<QString> execLine(const QString& text) {
    bool inMainGroup = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('['))) {
            // Another group heading ends the main group, so an Exec line below it is not taken.
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (inMainGroup && line.startsWith(kExecKey))
            return line.mid(kExecKey.size());
    }
    return std::nullopt;
}

} // namespace

AutostartEntry::AutostartEntry(const QString& folder, const QString& name)
    : m_filePath(folder + QLatin1Char('/') + name + QStringLiteral(".desktop")) {}

AutostartEntry AutostartEntry::forCurrentUser() {
    return AutostartEntry(StandardFolders::autostartFolder(), ProgramIdentity::AutostartEntryName);
}

bool AutostartEntry::exists() const {
    return QFileInfo::exists(m_filePath);
}

QString AutostartEntry::command() const {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto exec = execLine(QString::fromUtf8(file.readAll()));
    if (!exec)
        return {};
    const auto arguments = execArguments(*exec);
    // A single argument is the bare path: "/opt/my app/run" comes back without its quotes. An Exec
    // with options, such as run -x, has two arguments and comes back as raw text.
    if (arguments && arguments->size() == 1)
        return arguments->first();
    return *exec;
}

bool AutostartEntry::write(const QString& programPath) const {
    const auto exec = execValue(programPath);
    // execValue turns an empty path into a pair of quotes rather than nothing, so emptiness needs
    // its own test.
    if (!exec || programPath.isEmpty())
        return false;
    if (!StandardFolders::ensureFolder(QFileInfo(m_filePath).absolutePath()))
        return false;

    QByteArray text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + ProgramIdentity::Name.toUtf8() + '\n';
    text += "Comment=Pages scheduled messages through a modem\n";
    text += "Exec=" + exec->toUtf8() + '\n';
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";

    // The text goes to a temporary file that commit() renames over the entry; when a step fails
    // before that, an existing entry stays as it was.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(text) == text.size() && file.commit();
}

bool AutostartEntry::remove() const {
    QFile file(m_filePath);
    return !file.exists() || file.remove();
}

// For the path /opt/a$b 5% the first pass gives "/opt/a\$b 5%%", and the second doubles the
// backslash to give "/opt/a\\$b 5%%".
std::optional<QString> AutostartEntry::execValue(const QString& programPath) {
    // The path becomes one quoted argument; then the escapes of string
    // values are applied over the whole, as the session undoes them first.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : programPath) {
        // These three control characters have string escapes, added in the second pass; the others
        // have none here, so the path is refused.
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t') &&
            c != QLatin1Char('\r'))
            return std::nullopt;
        if (c.unicode() == 0x7f)
            return std::nullopt;
        if (needsQuoteEscape(c))
            quoted.append(QLatin1Char('\\'));
        if (c == QLatin1Char('%'))
            quoted.append(QLatin1Char('%')); // a literal percent sign, not a field code
        quoted.append(c);
    }
    quoted.append(QLatin1Char('"'));

    QString value;
    value.reserve(quoted.size() + 8);
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value.append(QStringLiteral("\\\\"));
        else if (c == QLatin1Char('\n'))
            value.append(QStringLiteral("\\n"));
        else if (c == QLatin1Char('\t'))
            value.append(QStringLiteral("\\t"));
        else if (c == QLatin1Char('\r'))
            value.append(QStringLiteral("\\r"));
        else
            value.append(c);
    }
    return value;
}

std::optional<QStringList> AutostartEntry::execArguments(const QString& execValue) {
    const QString command = unescapeString(execValue);
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;

    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\')) {
                // In quotes a backslash may stand only before a double quote, backtick, dollar
                // sign or backslash; anything else makes the value malformed.
                if (i + 1 >= command.size() || !needsQuoteEscape(command[i + 1]))
                    return std::nullopt;
                current.append(command[++i]);
            } else if (c == QLatin1Char('%') && i + 1 < command.size() &&
                       command[i + 1] == QLatin1Char('%')) {
                // A doubled percent sign becomes one; a single one, as in %u, is kept unchanged.
                current.append(c);
                ++i;
            } else {
                current.append(c);
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
            continue;
        }
        // The flag, not the text, marks that an argument has begun, so a pair of empty quotes
        // counts as an empty argument. Quoted and bare pieces that touch are joined: a"b c" gives
        // the one argument ab c.
        inArgument = true;
        if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char('%') && i + 1 < command.size() &&
                   command[i + 1] == QLatin1Char('%')) {
            current.append(c);
            ++i;
        } else {
            current.append(c);
        }
    }
    // A quote still open at the end makes the value malformed, so no partial list is returned.
    if (inQuotes)
        return std::nullopt;
    if (inArgument)
        arguments.append(current);
    return arguments;
}
