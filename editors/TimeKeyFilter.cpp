#include "editors/TimeKeyFilter.h"

namespace TimeKeyFilter {

int filterKey(int keyAscii) {
    constexpr int Backspace = 8;
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii = keyAscii - 'a' + 'A';
    if (keyAscii == Backspace || (keyAscii >= '0' && keyAscii <= '9') || keyAscii == ':' ||
        keyAscii == 'A' || keyAscii == 'P')
        return keyAscii;
    if (keyAscii == '.')
        return ':';
    return 0;
}

void KeyPress(int& keyAscii) {
    keyAscii = filterKey(keyAscii);
}

} // namespace TimeKeyFilter
