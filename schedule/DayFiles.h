#pragma once

#include <QString>
#include <functional>
#include <optional>

// Edits the day files of the program's folder. Each operation takes a file
// name relative to the folder, reports nothing and never throws: a step
// that fails leaves what was there before.
//
// Rewrites copy the file record by record into Temp.pdt through the record
// writer, except that a hand-made record whose text holds a double quote is
// copied byte for byte (the writer cannot write it without changing it);
// they flush Temp.pdt to disk and rename it over the day file in one atomic
// step, so a crash or a failed step never loses the day file. A day file that is read-only or
// cannot be read is left as it is; Temp.pdt then keeps the new content
// until the next rewrite empties it.
class DayFiles {
public:
    // Puts a finished Temp.pdt in the place of the day file.
    using Replacer = std::function<bool(const QString& source, const QString& target)>;

    explicit DayFiles(QString folder, Replacer replacer = {});

    // Adds one record at the end of the file, creating the file when missing.
    void AppendItem(const QString& fileName, const QString& time, const QString& message) const;
    // Removes every record whose time and message both equal the given ones (exactly).
    void RemoveItem(const QString& fileName, const QString& time, const QString& message) const;
    // Replaces every such record by one record of the new texts, in its place.
    void ReplaceItem(const QString& fileName, const QString& oldTime, const QString& oldMessage,
                     const QString& newTime, const QString& newMessage) const;

    QString path(const QString& fileName) const;

private:
    struct Replacement {
        QString time;
        QString message;
    };
    // Copies the file without the matching records, or with `replacement` in their place.
    void rewrite(const QString& fileName, const QString& time, const QString& message,
                 const std::optional<Replacement>& replacement) const;

    QString m_folder;    // the program's folder
    Replacer m_replacer; // the atomic rename, replaceable to test interruptions
};
