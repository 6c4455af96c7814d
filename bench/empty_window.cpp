// The floor of a Qt Widgets program on this machine: an empty window, shown, and
// the event loop. With --icon FILE it also sets that window icon (an SVG file
// loads the SVG icon engine, which is how its share is measured); with --size
// WxH it is that big (bounded by the screen, as kvx400 bounds its own), so its
// backing store matches another window's; with --text it also shows a line of
// text in a label and a button (the floor of drawing text at all: the font
// files, FreeType, HarfBuzz).
//   empty_window [--icon FILE] [--size WxH] [--text]
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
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
    if (args.contains(QStringLiteral("--text"))) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Pan 123.45 Tilt -12.34: the quick brown fox jumps over the lazy dog")));
        layout->addWidget(new QPushButton(QStringLiteral("Start")));
        layout->addStretch();
    }
    window.resize(size);
    window.show();
    return app.exec();
}
