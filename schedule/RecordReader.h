#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class QFile;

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
// - a line that ends after its first field, or after the comma that
//   follows it, gives an empty second field; anything after the second
//   field up to the line end is ignored, except a third field after a
//   comma (an item's recipients), read by the same rules; what follows it
//   is ignored;
// - a record that the file ends inside of is cut off: it is dropped and
//   reading stops there. That is a file ending inside a quoted field, or
//   after the first field or its comma with no line end (a write stopped
//   before the message), or inside a quoted third field or after its comma
//   (a write stopped before the names); a last record with both fields
//   needs no line end;
// - every byte, NUL included, is one Latin-1 character.
class RecordReader {
public:
    using Record = std::pair<QString, QString>;
    // A day file's record: the time, the message and, when the record has a
    // third field, the names of its recipients.
    struct Item {
        QString time;
        QString message;
        std::optional<QString> recipients;
        bool operator==(const Item&) const = default;
    };

    // Reads the file a part at a time, so a file of any size needs little
    // memory; a missing or unreadable file has no records.
    explicit RecordReader(const QString& path);
    // Reads records from bytes already in memory.
    static RecordReader fromBytes(QByteArray bytes);
    RecordReader(RecordReader&&) noexcept;
    RecordReader& operator=(RecordReader&&) noexcept;
    ~RecordReader();

    // True while the file could be opened and every part of it read; a read
    // that fails half-way ends the records and makes this false.
    bool isOpen() const { return m_open; }
    // True when no further record can be read: the end of the file, a cut-off
    // record, or a file that could not be opened.
    bool atEnd();
    // The next record, or nothing at the end or at a cut-off record.
    std::optional<Record> read();
    std::optional<Item> readItem();
    // The same as the bytes of the two texts, valid until the next atEnd or read.
    struct Fields {
        QByteArrayView first;
        QByteArrayView second;
        std::optional<QByteArrayView> third; // nothing when the record has two fields
    };
    std::optional<Fields> readFields();
    // The bytes of the record read last, from the start of its line to the
    // end of its line end (none when the file ends with the record); valid
    // until the next atEnd or read.
    QByteArrayView lastRecordBytes() const;

    // A file is read in parts of this many bytes.
    static constexpr qint64 ChunkSize = 64 * 1024;

private:
    RecordReader() = default;
    // Drops the bytes before the current line and reads the next part of the file.
    void readMore();
    // Makes sure the line at the read position is whole in the window (or
    // the rest of the file is): records never span lines.
    void needLine();
    void skipBlankLines();
    void skipBlanks();
    bool atLineEnd() const;
    void skipLineEnd();
    void skipRestOfField();
    // Reads one field; nothing when the file ends inside a quoted field.
    std::optional<QByteArrayView> readField();
    bool atComma() const;
    // Reads the field after the comma at the read position; nothing when the
    // file ends before it or inside it (the record is cut off).
    std::optional<QByteArrayView> readFieldAfterComma();

    std::unique_ptr<QFile> m_file; // the file while parts of it are unread
    QByteArray m_bytes;            // a window of the file: the current line and what follows
    qsizetype m_wholeLines = 0;    // the lines in m_bytes before this are whole
    qsizetype m_pos = 0;           // next byte to read
    qsizetype m_recordStart = 0;   // the record read last, from here
    qsizetype m_recordEnd = 0;     // to here
    bool m_open = false;           // the file could be read
    bool m_cutOff = false;         // a cut-off record was met; nothing more is read
};
