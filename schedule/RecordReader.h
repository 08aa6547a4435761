#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

// Reads the records of a day file or KeyMap.dat, first to last.
//
// The program writes every record as "first","second" CR LF. Files made or
// damaged by other hands read as follows, and reading never goes past the
// end of the file:
// - records are lines; CR LF, LF and CR all end a line; lines that are
//   empty or hold only blanks are skipped;
// - blanks (space, tab) before a field are skipped;
// - a field that starts with a double quote runs to the next double quote
//   (a comma inside belongs to the text); anything after the closing quote
//   up to the next comma or line end is ignored; a line end before the
//   closing quote ends the field there;
// - a field without quotes runs to the next comma or line end, without
//   trailing blanks;
// - a line that ends after its first field gives an empty second field;
//   anything after the second field up to the line end is ignored;
// - a record that the file ends inside of, before the closing quote of a
//   quoted field, is cut off: it is dropped and reading stops there;
// - every byte, NUL included, is one Latin-1 character.
class RecordReader {
public:
    using Record = std::pair<QString, QString>;

    // Reads the whole file; a missing or unreadable file has no records.
    explicit RecordReader(const QString& path);
    // Reads records from bytes already in memory.
    static RecordReader fromBytes(QByteArray bytes);

    bool isOpen() const { return m_open; }
    // True when no further record can be read: the end of the file, a cut-off
    // record, or a file that could not be opened.
    bool atEnd();
    // The next record, or nothing at the end or at a cut-off record.
    std::optional<Record> read();

private:
    RecordReader() = default;
    void skipBlankLines();
    void skipBlanks();
    bool atLineEnd() const;
    void skipLineEnd();
    void skipRestOfField();
    // Reads one field; nothing when the file ends inside a quoted field.
    std::optional<QString> readField();

    QByteArray m_bytes;    // the whole file
    qsizetype m_pos = 0;   // next byte to read
    bool m_open = false;   // the file could be read
    bool m_cutOff = false; // a cut-off record was met; nothing more is read
};
