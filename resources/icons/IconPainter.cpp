// tq-icon-painter: draws the program's pictures and writes them into a folder.
//
//     tq-icon-painter OUTPUT_FOLDER
//
// One description of each picture, as a list of shapes on a square canvas,
// gives both the scalable SVG and the PNGs of the fixed sizes, so the tray,
// the window and the desktop's menus all show the same picture:
//
//   tamsel-quorvane.svg                  the program icon, scalable
//   tamsel-quorvane-16.png, -32, -48     the program icon in the theme sizes
//   kind-once.png, kind-weekly.png,      16 x 16 pictures of the day list's
//   kind-monthly.png, kind-yearly.png    rows, one per recurrence
//
// The program icon is a pager: a dark body with a lit display showing a
// message and a clock badge (a page sent on time). The smallest size shows a
// red signal lamp instead of the badge and leaves out details that would blur.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextStream>
#include <cstdio>
#include <vector>

namespace {

// One shape of a picture, in the canvas's own units.
struct Shape {
    enum class Kind { RoundRect, Ellipse, Line, Polygon };
    Kind kind;
    std::vector<QPointF> points; // RoundRect/Ellipse: top-left and size; Line/Polygon: vertices
    double radius = 0;           // corner radius of a RoundRect
    QString fill;                // "" = none
    QString stroke;              // "" = none
    double strokeWidth = 0;
};

struct Picture {
    double canvas; // width and height in units
    std::vector<Shape> shapes;
};

Shape roundRect(double x, double y, double w, double h, double r, const QString& fill,
                const QString& stroke = QString(), double strokeWidth = 0) {
    return {Shape::Kind::RoundRect, {{x, y}, {w, h}}, r, fill, stroke, strokeWidth};
}

Shape ellipse(double cx, double cy, double rx, double ry, const QString& fill,
              const QString& stroke = QString(), double strokeWidth = 0) {
    return {Shape::Kind::Ellipse, {{cx - rx, cy - ry}, {2 * rx, 2 * ry}}, 0, fill, stroke,
            strokeWidth};
}

Shape line(double x1, double y1, double x2, double y2, const QString& stroke, double width) {
    return {Shape::Kind::Line, {{x1, y1}, {x2, y2}}, 0, QString(), stroke, width};
}

Shape polygon(std::vector<QPointF> points, const QString& fill) {
    return {Shape::Kind::Polygon, std::move(points), 0, fill, QString(), 0};
}

// The pager, on a 48-unit canvas. `detailed` adds what only shows at 32
// pixels and more.
Picture programIcon(bool detailed) {
    const QString body = QStringLiteral("#27425c");
    const QString bodyEdge = QStringLiteral("#12212f");
    const QString screen = QStringLiteral("#b9e6a1");
    const QString ink = QStringLiteral("#1f3b1a");
    Picture p{48, {}};
    // Body with a lighter top edge.
    p.shapes.push_back(roundRect(3, 9, 42, 32, 6, body, bodyEdge, 2));
    if (detailed)
        p.shapes.push_back(line(8, 11.5, 40, 11.5, QStringLiteral("#5b7d9c"), 1.5));
    // Antenna.
    p.shapes.push_back(roundRect(34, 3, 5, 8, 1.5, body, bodyEdge, 1.5));
    // Display with the lines of a message.
    p.shapes.push_back(roundRect(8, 14, 32, 14, 2, screen, QStringLiteral("#0d1a0b"), 1.5));
    if (detailed) {
        p.shapes.push_back(line(11.5, 18.5, 31, 18.5, ink, 2.5));
        p.shapes.push_back(line(11.5, 23.5, 25, 23.5, ink, 2.5));
    } else {
        p.shapes.push_back(line(11.5, 21, 30, 21, ink, 4));
    }
    // Buttons under the display.
    p.shapes.push_back(roundRect(9, 32, 8, 5, 2, QStringLiteral("#9fb4c7")));
    p.shapes.push_back(roundRect(20, 32, 8, 5, 2, QStringLiteral("#9fb4c7")));
    if (!detailed) {
        // Signal lamp; the larger sizes show the clock badge in its place.
        p.shapes.push_back(ellipse(38.5, 34.5, 3, 3, QStringLiteral("#e8402f")));
    } else {
        // Clock badge in the lower right corner: a page sent on time.
        p.shapes.push_back(
            ellipse(38, 39, 8.5, 8.5, QStringLiteral("#fdf6dc"), QStringLiteral("#b06a00"), 2));
        p.shapes.push_back(line(38, 39, 38, 33.5, QStringLiteral("#3a2500"), 2));
        p.shapes.push_back(line(38, 39, 42, 41, QStringLiteral("#3a2500"), 2));
    }
    return p;
}

// A day-list picture on a 16-unit canvas: a calendar leaf whose band colour
// and marked cells tell the recurrence. Once: one marked day. Weekly: the
// same weekday in every row. Monthly: the same day in every leaf (a leaf
// behind the first). Yearly: a gold star on the leaf.
enum class ScheduleKind { Once, Weekly, Monthly, Yearly };

Picture kindIcon(ScheduleKind kind) {
    Picture p{16, {}};
    const QString paper = QStringLiteral("#ffffff");
    const QString edge = QStringLiteral("#44505c");
    const QString mark = QStringLiteral("#1d4f91");
    QString band;
    switch (kind) {
    case ScheduleKind::Once:
        band = QStringLiteral("#6b7b8c");
        break;
    case ScheduleKind::Weekly:
        band = QStringLiteral("#2e8b3e");
        break;
    case ScheduleKind::Monthly:
        band = QStringLiteral("#d9781c");
        break;
    case ScheduleKind::Yearly:
        band = QStringLiteral("#b3262d");
        break;
    }
    if (kind == ScheduleKind::Monthly)
        p.shapes.push_back(roundRect(3.5, 0.5, 12, 12, 1, QStringLiteral("#e6e9ec"), edge, 1));
    const double x = kind == ScheduleKind::Monthly ? 0.5 : 1.5;
    const double y = kind == ScheduleKind::Monthly ? 3.5 : 1.5;
    const double size = kind == ScheduleKind::Monthly ? 12 : 13;
    p.shapes.push_back(roundRect(x, y, size, size, 1, paper, edge, 1));
    p.shapes.push_back(roundRect(x + 0.5, y + 0.5, size - 1, 3, 0.5, band));
    // Cells: a 3 x 3 grid of 2-unit squares under the band.
    const double left = x + 2;
    const double top = y + 5;
    auto cell = [&](int column, int row, const QString& colour) {
        p.shapes.push_back(roundRect(left + column * 3.2, top + row * 2.6, 2, 1.8, 0, colour));
    };
    const QString blank = QStringLiteral("#c5ccd3");
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            bool marked = false;
            switch (kind) {
            case ScheduleKind::Once:
                marked = row == 1 && column == 1;
                break;
            case ScheduleKind::Weekly:
                marked = column == 1;
                break;
            case ScheduleKind::Monthly:
                marked = row == 0 && column == 2;
                break;
            case ScheduleKind::Yearly:
                marked = false;
                break;
            }
            cell(column, row, marked ? mark : blank);
        }
    }
    if (kind == ScheduleKind::Yearly) {
        p.shapes.push_back(polygon({{11.5, 7.5},
                                    {12.7, 10.3},
                                    {15.5, 10.5},
                                    {13.3, 12.3},
                                    {14.1, 15.2},
                                    {11.5, 13.6},
                                    {8.9, 15.2},
                                    {9.7, 12.3},
                                    {7.5, 10.5},
                                    {10.3, 10.3}},
                                   QStringLiteral("#f2b705")));
    }
    return p;
}

QString number(double value) {
    return QString::number(value, 'g', 6);
}

QString svgOf(const Picture& picture, const QString& title) {
    QString out;
    QTextStream s(&out);
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number(picture.canvas)
      << "\" height=\"" << number(picture.canvas) << "\" viewBox=\"0 0 " << number(picture.canvas)
      << ' ' << number(picture.canvas) << "\">\n"
      << "  <title>" << title << "</title>\n";
    for (const Shape& shape : picture.shapes) {
        QString paint =
            QStringLiteral(" fill=\"%1\"").arg(shape.fill.isEmpty() ? "none" : shape.fill);
        if (!shape.stroke.isEmpty() && shape.strokeWidth > 0)
            paint += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\" "
                                    "stroke-linejoin=\"round\"")
                         .arg(shape.stroke, number(shape.strokeWidth));
        switch (shape.kind) {
        case Shape::Kind::RoundRect:
            s << "  <rect x=\"" << number(shape.points[0].x()) << "\" y=\""
              << number(shape.points[0].y()) << "\" width=\"" << number(shape.points[1].x())
              << "\" height=\"" << number(shape.points[1].y()) << "\" rx=\"" << number(shape.radius)
              << "\"" << paint << "/>\n";
            break;
        case Shape::Kind::Ellipse: {
            const double rx = shape.points[1].x() / 2;
            const double ry = shape.points[1].y() / 2;
            s << "  <ellipse cx=\"" << number(shape.points[0].x() + rx) << "\" cy=\""
              << number(shape.points[0].y() + ry) << "\" rx=\"" << number(rx) << "\" ry=\""
              << number(ry) << "\"" << paint << "/>\n";
            break;
        }
        case Shape::Kind::Line:
            s << "  <line x1=\"" << number(shape.points[0].x()) << "\" y1=\""
              << number(shape.points[0].y()) << "\" x2=\"" << number(shape.points[1].x())
              << "\" y2=\"" << number(shape.points[1].y()) << "\"" << paint << "/>\n";
            break;
        case Shape::Kind::Polygon: {
            QStringList points;
            for (const QPointF& point : shape.points)
                points << number(point.x()) + QLatin1Char(',') + number(point.y());
            s << "  <polygon points=\"" << points.join(QLatin1Char(' ')) << "\"" << paint << "/>\n";
            break;
        }
        }
    }
    s << "</svg>\n";
    return out;
}

QImage imageOf(const Picture& picture, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / picture.canvas, pixels / picture.canvas);
    for (const Shape& shape : picture.shapes) {
        if (!shape.stroke.isEmpty() && shape.strokeWidth > 0)
            painter.setPen(QPen(QColor(shape.stroke), shape.strokeWidth, Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(shape.fill.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(QColor(shape.fill)));
        const QRectF box(shape.points[0], QSizeF(shape.points[1].x(), shape.points[1].y()));
        switch (shape.kind) {
        case Shape::Kind::RoundRect:
            painter.drawRoundedRect(box, shape.radius, shape.radius);
            break;
        case Shape::Kind::Ellipse:
            painter.drawEllipse(box);
            break;
        case Shape::Kind::Line:
            painter.drawLine(shape.points[0], shape.points[1]);
            break;
        case Shape::Kind::Polygon:
            painter.drawPolygon(shape.points.data(), static_cast<int>(shape.points.size()));
            break;
        }
    }
    painter.end();
    return image;
}

bool writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) >= 0 && file.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tq-icon-painter OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    // The offscreen platform: drawing into images needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QFile::decodeName(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tq-icon-painter: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = writeText(folder + QStringLiteral("/tamsel-quorvane.svg"),
                        svgOf(programIcon(true), QStringLiteral("Tamsel Quorvane")));
    for (const int size : {16, 32, 48}) {
        ok = imageOf(programIcon(size >= 32), size)
                 .save(folder + QStringLiteral("/tamsel-quorvane-%1.png").arg(size), "PNG") &&
             ok;
    }
    const struct {
        ScheduleKind kind;
        const char* name;
    } kinds[] = {{ScheduleKind::Once, "once"},
                 {ScheduleKind::Weekly, "weekly"},
                 {ScheduleKind::Monthly, "monthly"},
                 {ScheduleKind::Yearly, "yearly"}};
    for (const auto& entry : kinds) {
        ok = imageOf(kindIcon(entry.kind), 16)
                 .save(folder + QStringLiteral("/kind-%1.png").arg(QLatin1String(entry.name)),
                       "PNG") &&
             ok;
    }
    if (!ok) {
        std::fprintf(stderr, "tq-icon-painter: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
