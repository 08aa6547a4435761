#pragma once

#include <QFont>
#include <QString>
#include <memory>

// A font object shared by reference between the calendar, its host and the
// drawing surface: whoever holds the pointer sees later changes. Setting a
// font property of a control stores the caller's object itself.
class StdFont {
public:
    StdFont() = default;

    // A font object describing the given Qt font.
    static std::shared_ptr<StdFont> fromQFont(const QFont& font);

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    double size() const { return m_size; }
    void setSize(double points) { m_size = points; }
    // Bold and weight are two views of one value: bold sets 700, not bold 400;
    // a weight of 550 and above counts as bold.
    bool bold() const { return m_weight >= 550; }
    void setBold(bool bold) { m_weight = bold ? 700 : 400; }
    int weight() const { return m_weight; }
    void setWeight(int weight) { m_weight = weight; }
    bool italic() const { return m_italic; }
    void setItalic(bool italic) { m_italic = italic; }
    bool underline() const { return m_underline; }
    void setUnderline(bool underline) { m_underline = underline; }
    bool strikethrough() const { return m_strikethrough; }
    void setStrikethrough(bool strikethrough) { m_strikethrough = strikethrough; }
    int charset() const { return m_charset; }
    void setCharset(int charset) { m_charset = charset; }

    // The Qt font to draw with. "MS Sans Serif" and other families that the
    // desktop lacks fall back to its sans-serif family.
    QFont toQFont() const;

private:
    QString m_name = QStringLiteral("MS Sans Serif"); // family name as the host gave it
    double m_size = 8.25;                             // points
    int m_weight = 400;                               // 100 thin ... 900 heavy
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikethrough = false;
    int m_charset = 0; // kept for the host; drawing uses Unicode text
};
