#pragma once

// The typing filter of the item dialogs' time box, in the form of a text
// box's KeyPress handler (platform/KeyHandlers). A typed character is first
// raised to upper case; backspace, the digits, ":" and the 12-hour markers
// "A" and "P" pass, "." becomes ":", everything else is discarded (0).
namespace TimeKeyFilter {

int filterKey(int keyAscii);
void KeyPress(int& keyAscii);

} // namespace TimeKeyFilter
