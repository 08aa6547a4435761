#include "platform/serial/LineParity.h"

#include <bit>

namespace {

unsigned dataMask(int dataBits) {
    return (1u << dataBits) - 1;
}

} // namespace

char LineParity::withParity(char character) const {
    const unsigned data = static_cast<unsigned char>(character) & dataMask(m_dataBits);
    const bool oddOnes = std::popcount(data) % 2 == 1;
    bool bit = false;
    switch (m_kind) {
    case Kind::None:
        return static_cast<char>(data);
    case Kind::Even:
        bit = oddOnes; // the parity bit makes the count of ones even
        break;
    case Kind::Odd:
        bit = !oddOnes;
        break;
    case Kind::Mark:
        bit = true;
        break;
    case Kind::Space:
        bit = false;
        break;
    }
    return static_cast<char>(data | (bit ? 1u << m_dataBits : 0u));
}

QByteArray LineParity::encode(const QByteArray& characters) const {
    if (!active())
        return characters;
    QByteArray bytes(characters.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < characters.size(); ++i)
        bytes[i] = withParity(characters.at(i));
    return bytes;
}

QByteArray LineParity::decode(const QByteArray& bytes, int* errors) const {
    if (!active())
        return bytes;
    QByteArray characters(bytes.size(), Qt::Uninitialized);
    const unsigned frame = dataMask(m_dataBits + 1);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char character =
            static_cast<char>(static_cast<unsigned char>(bytes.at(i)) & dataMask(m_dataBits));
        if ((static_cast<unsigned char>(bytes.at(i)) & frame) !=
            static_cast<unsigned char>(withParity(character)))
            ++*errors;
        characters[i] = character;
    }
    return characters;
}
