#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Text from outside the program (a message, a server's reply, a file name)
// as a terminal or the journal may show it: no character in it moves the
// cursor, rings, or starts a line of its own. A control character is
// written out as an escape instead: a carriage return as \r, any other as
// \xNN (\uNNNN beyond Latin-1), as the dial plan shows the bytes of a page.
namespace VisibleText {

// The C0 controls, DEL, the C1 controls, and the line and paragraph
// separators: what no line of shown text and no page may hold.
bool isControl(QChar c);
// Where the first such character stands in `text`, or -1.
qsizetype firstControl(const QString& text);

// `text` with each control character escaped; other characters as they are.
QString of(const QString& text);
// Bytes as a line: a carriage return as \r, every byte outside printable
// ASCII as \xNN.
QString ofBytes(const QByteArray& bytes);

} // namespace VisibleText
