#include "platform/gdi/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Which palette colour stands for each system colour index.
std::optional<PaletteEntry> paletteEntry(int index) {
    using P = QPalette;
    switch (index) {
    case 0:  // scroll bar
    case 10: // active border
    case 11: // inactive border
    case 15: // button face
        return PaletteEntry{P::Active, P::Button};
    case 1:  // desktop
    case 4:  // menu
    case 30: // menu bar
        return PaletteEntry{P::Active, P::Window};
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot-tracked item
    case 27: // active caption gradient
    case 29: // menu highlight
        return PaletteEntry{P::Active, P::Highlight};
    case 3:  // inactive caption
    case 28: // inactive caption gradient
        return PaletteEntry{P::Inactive, P::Highlight};
    case 5: // window
        return PaletteEntry{P::Active, P::Base};
    case 6:  // window frame
    case 21: // 3-D dark shadow
        return PaletteEntry{P::Active, P::Shadow};
    case 7: // menu text
        return PaletteEntry{P::Active, P::WindowText};
    case 8: // window text
        return PaletteEntry{P::Active, P::Text};
    case 9:  // caption text
    case 14: // highlighted text
        return PaletteEntry{P::Active, P::HighlightedText};
    case 12: // application workspace
    case 16: // button shadow
        return PaletteEntry{P::Active, P::Dark};
    case 17: // grey text
        return PaletteEntry{P::Disabled, P::Text};
    case 18: // button text
        return PaletteEntry{P::Active, P::ButtonText};
    case 19: // inactive caption text
        return PaletteEntry{P::Inactive, P::HighlightedText};
    case 20: // button highlight
        return PaletteEntry{P::Active, P::Light};
    case 22: // 3-D light
        return PaletteEntry{P::Active, P::Midlight};
    case 23: // tooltip text
        return PaletteEntry{P::Active, P::ToolTipText};
    case 24: // tooltip background
        return PaletteEntry{P::Active, P::ToolTipBase};
    default:
        return std::nullopt;
    }
}

} // namespace

namespace SystemColors {

ColorRef getSysColor(int index) {
    const auto entry = paletteEntry(index);
    if (!entry)
        return 0;
    return GdiColor::fromQColor(QGuiApplication::palette().color(entry->group, entry->role));
}

std::optional<ColorRef> translateColor(OleColor color) {
    switch (color >> 24) {
    case 0x00: // plain colour
    case 0x01: // palette-index and palette-relative values: there is no logical
    case 0x02: // palette here, so the low bytes are taken as the colour
        return color & 0x00FFFFFFu;
    case 0x80: {
        const int index = static_cast<int>(color & 0x00FFFFFFu);
        if (!paletteEntry(index))
            return std::nullopt;
        return getSysColor(index);
    }
    default:
        return std::nullopt;
    }
}

} // namespace SystemColors
