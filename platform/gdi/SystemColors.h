#pragma once

#include "platform/gdi/GdiColor.h"

#include <optional>

// System colours taken from the application palette, and the translation of
// a colour property's value into a plain colour.
namespace SystemColors {

// The plain colour of system colour `index` (button face 15, button shadow
// 16, button highlight 20, window 5, window text 8 ...); black for an index
// the platform does not know.
ColorRef getSysColor(int index);

// A colour property's value as a plain colour: plain values lose their top
// byte's palette flags, system colour values are looked up. No value when
// the colour cannot be translated (an unknown system colour or a malformed
// value).
std::optional<ColorRef> translateColor(OleColor color);

} // namespace SystemColors
