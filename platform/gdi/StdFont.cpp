/*
 * Converts between the shared font object and QFont, in both directions. Charset takes no part in
 * either.
 */
#include "platform/gdi/StdFont.h"

#include <QFontDatabase>
#include <QFontInfo>

std::shared_ptr<StdFont> StdFont::fromQFont(const QFont& font) {
    auto result = std::make_shared<StdFont>();
    result->setName(font.family());
    // A QFont sized in pixels reports a point size of -1, so the default size is used.
    result->setSize(font.pointSizeF() > 0 ? font.pointSizeF() : 8.25);
    result->setWeight(static_cast<int>(font.weight()));
    result->setItalic(font.italic());
    result->setUnderline(font.underline());
    result->setStrikethrough(font.strikeOut());
    return result;
}

QFont StdFont::toQFont() const {
    QFont font;
    if (m_name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
        m_name.isEmpty()) {
        // This replaces the whole font, so size, weight and styles must be set afterwards.
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(m_name);
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSizeF(m_size > 0 ? m_size : 8.25);
    // Keeps the weight in the range Qt accepts: 0 becomes 1, 1200 becomes 1000.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(m_weight, 1, 1000)));
    font.setItalic(m_italic);
    font.setUnderline(m_underline);
    font.setStrikeOut(m_strikethrough);
    return font;
}
