#pragma once

#include <QByteArray>

// The parity bit of characters shorter than a byte, kept by the program
// itself where the device carries whole bytes only. A pseudo-terminal or a
// network tunnel takes every termios setting but the character size and the
// parity: on such a line "1200,E,7,1" is sent as eight bits a character, the
// eighth being the parity bit, just as a serial port's UART would put it on
// the wire; received characters are checked and stripped the same way.
class LineParity {
public:
    enum class Kind { None, Even, Odd, Mark, Space };

    LineParity() = default;
    LineParity(Kind kind, int dataBits) : m_kind(kind), m_dataBits(dataBits) {}

    // Whether the line carries a parity bit at all.
    bool active() const { return m_kind != Kind::None; }

    // Each character cut to its data bits, with its parity bit above them.
    QByteArray encode(const QByteArray& characters) const;
    // Each byte's parity bit checked and taken off; `errors` counts the
    // characters whose parity bit was wrong (kept, stripped).
    QByteArray decode(const QByteArray& bytes, int* errors) const;

private:
    char withParity(char character) const;

    Kind m_kind = Kind::None;
    int m_dataBits = 8;
};
