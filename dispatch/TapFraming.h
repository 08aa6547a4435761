#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The characters of the Telocator Alphanumeric Protocol (TAP 1.8) an entry
// device sends a paging terminal: the login, the blocks of a page and the
// logoff, and the checksum that closes each block.
namespace TapFraming {

inline constexpr char STX = 0x02; // starts a block
inline constexpr char ETX = 0x03; // ends the last block of a page
inline constexpr char EOT = 0x04; // the logoff
inline constexpr char ACK = 0x06; // the terminal took it
inline constexpr char NAK = 0x15; // the terminal asks for it again
inline constexpr char ETB = 0x17; // ends a block after a whole field; the page goes on
inline constexpr char ESC = 0x1b;
inline constexpr char RS = 0x1e; // the terminal refuses the page
inline constexpr char US = 0x1f; // ends a block inside a field; the field goes on
inline constexpr char CR = '\r';

// Characters of a block at most, from STX through the closing CR: the fields'
// share is what is left after STX, the end character, the checksum and CR.
inline constexpr int MaxBlockLength = 256;
inline constexpr int MaxFieldsPerBlock = MaxBlockLength - 6;
inline constexpr int MaxPasswordLength = 6;

// The sum of the 7-bit values of every character from STX through the
// block's end character, its low twelve bits written as three characters,
// each 0x30 plus one nibble, the most significant first: STX "123" CR "ABC"
// CR ETX gives "17;".
QByteArray checksum(const QByteArray& stxThroughEnd);

// The blocks of one page: the fields "pager ID CR message CR" cut into
// blocks of at most 256 characters. Each is STX, its share of the fields, the
// end character, the checksum and CR. A block ends with ETX when it is the
// last, ETB when the cut falls between fields, US when it falls inside one.
QList<QByteArray> blocks(const QString& pagerId, const QString& message);

// ESC "PG1", the password (up to 6 characters, may be empty), CR.
QByteArray login(const QString& password);
// EOT CR.
QByteArray logoff();

} // namespace TapFraming
