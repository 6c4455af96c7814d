// The floor of a Qt Widgets program on this machine: an empty window, shown, and
// the event loop. With --icon FILE it also sets that window icon (an SVG file
// loads the SVG icon engine, which is how its share is measured); with --size
// WxH it is that big (bounded by the screen, as kvx400 bounds its own), so its
// backing store matches another window's.
//   empty_window [--icon FILE] [--size WxH]
#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    const QStringList args = QApplication::arguments();
    const auto at = args.indexOf(QStringLiteral("--icon"));
    if (at >= 0 && at + 1 < args.size()) window.setWindowIcon(QIcon(args[at + 1]));
    QSize size(400, 300);
    const auto sized = args.indexOf(QStringLiteral("--size"));
    if (sized >= 0 && sized + 1 < args.size()) {
        const QStringList wh = args[sized + 1].split(QLatin1Char('x'));
        size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        if (const QScreen* s = QGuiApplication::primaryScreen()) size = size.boundedTo(s->availableGeometry().size());
    }
    window.resize(size);
    window.show();
    return app.exec();
}
