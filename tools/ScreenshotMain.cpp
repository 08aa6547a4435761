// tq-screenshot: saves a picture of one window of an X display, or of the
// whole screen, as a PNG file. `make run` without a display shows with it
// what the program's main window looked like in its private X session.
//
//   tq-screenshot FILE.png [WINDOW-ID]     (DISPLAY names the display)

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: tq-screenshot FILE.png [WINDOW-ID]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    // A window id as xdotool prints it (decimal) or as xwininfo does (0x...).
    const WId window = argc == 3 ? QString::fromLocal8Bit(argv[2]).toULongLong(nullptr, 0) : 0;
    const QPixmap picture = screen ? screen->grabWindow(window) : QPixmap();
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "tq-screenshot: could not take or save the picture\n");
        return 1;
    }
    return 0;
}
