#include "schedule/RecordReader.h"

#include <QFile>
#include <algorithm>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

RecordReader::RecordReader(const QString& path) : m_file(std::make_unique<QFile>(path)) {
    // Unbuffered: the reader keeps its own window of the file.
    if (!m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_file.reset();
        return;
    }
    m_open = true;
    // The first part is read at once, so a file that cannot be read at all
    // shows as not open before any record is asked for.
    readMore();
    if (!m_open)
        m_bytes.clear();
}

RecordReader::RecordReader(RecordReader&&) noexcept = default;
RecordReader& RecordReader::operator=(RecordReader&&) noexcept = default;
RecordReader::~RecordReader() = default;

RecordReader RecordReader::fromBytes(QByteArray bytes) {
    RecordReader reader;
    reader.m_bytes = std::move(bytes);
    reader.m_wholeLines = reader.m_bytes.size();
    reader.m_open = true;
    return reader;
}

void RecordReader::readMore() {
    // Bytes before the current line are done with.
    if (m_pos > 0) {
        m_bytes.remove(0, m_pos);
        m_wholeLines = std::max<qsizetype>(m_wholeLines - m_pos, 0);
        m_recordStart = m_recordEnd = 0;
        m_pos = 0;
    }
    const qsizetype kept = m_bytes.size();
    m_bytes.resize(kept + ChunkSize);
    const qint64 got = m_file->read(m_bytes.data() + kept, ChunkSize);
    m_bytes.resize(kept + std::max<qint64>(got, 0));
    if (got <= 0) {
        // The end of the file, or a failed read: the records read so far stay;
        // the caller learns of a failure through isOpen().
        if (got < 0)
            m_open = false;
        m_file.reset();
        m_wholeLines = m_bytes.size();
        return;
    }
    // Lines before the last line end are whole; a CR at the very end may
    // still be followed by its LF (and one that ended the part before is not).
    const qsizetype from = std::max<qsizetype>(kept - 1, 0);
    qsizetype last = m_bytes.size() - 1;
    if (m_bytes[last] == '\r')
        --last;
    while (last >= from && !isLineEnd(m_bytes[last]))
        --last;
    if (last >= from)
        m_wholeLines = last + 1;
}

void RecordReader::needLine() {
    while (m_file && m_pos >= m_wholeLines)
        readMore();
}

bool RecordReader::atEnd() {
    if (m_cutOff)
        return true;
    skipBlankLines();
    return m_pos >= m_bytes.size();
}

std::optional<RecordReader::Record> RecordReader::read() {
    const auto fields = readFields();
    if (!fields)
        return std::nullopt;
    return Record{QString::fromLatin1(fields->first), QString::fromLatin1(fields->second)};
}

std::optional<RecordReader::Item> RecordReader::readItem() {
    const auto fields = readFields();
    if (!fields)
        return std::nullopt;
    Item item{QString::fromLatin1(fields->first), QString::fromLatin1(fields->second), {}};
    if (fields->third)
        item.recipients = QString::fromLatin1(*fields->third);
    return item;
}

std::optional<RecordReader::Fields> RecordReader::readFields() {
    if (atEnd())
        return std::nullopt;

    m_recordStart = m_pos;
    Fields fields;
    const auto first = readField();
    if (!first)
        return std::nullopt;
    fields.first = *first;

    if (atComma()) {
        const auto second = readFieldAfterComma();
        if (!second)
            return std::nullopt;
        fields.second = *second;
        // A third field (an item's recipients); a file that ends inside it
        // ends inside the record, which is cut off like any other.
        if (atComma()) {
            const auto third = readFieldAfterComma();
            if (!third)
                return std::nullopt;
            fields.third = *third;
        }
    } else if (m_pos >= m_bytes.size()) {
        m_cutOff = true; // the file ends after the first field
        return std::nullopt;
    }
    // Extra fields or stray bytes after the last field read belong to no record.
    while (m_pos < m_bytes.size() && !isLineEnd(m_bytes[m_pos]))
        ++m_pos;
    skipLineEnd();
    m_recordEnd = m_pos;
    return fields;
}

QByteArrayView RecordReader::lastRecordBytes() const {
    return QByteArrayView(m_bytes).sliced(m_recordStart, m_recordEnd - m_recordStart);
}

void RecordReader::skipBlankLines() {
    for (needLine(); m_pos < m_bytes.size(); needLine()) {
        qsizetype p = m_pos;
        while (p < m_bytes.size() && isBlank(m_bytes[p]))
            ++p;
        if (p < m_bytes.size() && !isLineEnd(m_bytes[p]))
            return; // a line with content starts at m_pos
        m_pos = p;
        skipLineEnd();
    }
}

bool RecordReader::atComma() const {
    return m_pos < m_bytes.size() && m_bytes[m_pos] == ',';
}

std::optional<QByteArrayView> RecordReader::readFieldAfterComma() {
    ++m_pos;
    skipBlanks();
    if (m_pos >= m_bytes.size()) {
        m_cutOff = true; // the file ends after the comma: the field never came
        return std::nullopt;
    }
    return readField();
}

void RecordReader::skipBlanks() {
    while (m_pos < m_bytes.size() && isBlank(m_bytes[m_pos]))
        ++m_pos;
}

bool RecordReader::atLineEnd() const {
    return m_pos >= m_bytes.size() || isLineEnd(m_bytes[m_pos]);
}

void RecordReader::skipLineEnd() {
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\r')
        ++m_pos;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
        ++m_pos;
}

void RecordReader::skipRestOfField() {
    while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !isLineEnd(m_bytes[m_pos]))
        ++m_pos;
}

std::optional<QByteArrayView> RecordReader::readField() {
    skipBlanks();
    if (atLineEnd())
        return QByteArrayView(m_bytes.constData() + m_pos, 0);

    if (m_bytes[m_pos] == '"') {
        const qsizetype start = ++m_pos;
        while (m_pos < m_bytes.size() && m_bytes[m_pos] != '"' && !isLineEnd(m_bytes[m_pos]))
            ++m_pos;
        if (m_pos >= m_bytes.size()) {
            m_cutOff = true; // the file ends inside the field
            return std::nullopt;
        }
        const QByteArrayView text(m_bytes.constData() + start, m_pos - start);
        if (m_bytes[m_pos] == '"')
            ++m_pos;
        skipRestOfField();
        return text;
    }

    const qsizetype start = m_pos;
    skipRestOfField();
    qsizetype end = m_pos;
    while (end > start && isBlank(m_bytes[end - 1]))
        --end;
    return QByteArrayView(m_bytes.constData() + start, end - start);
}
