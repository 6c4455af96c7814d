// The floor of a Qt Widgets program on this machine: an empty window, shown, and
// the event loop. With --icon FILE it also sets that window icon (an SVG file
// loads the SVG icon engine, which is how its share is measured).
//   empty_window [--icon FILE]
#include <QApplication>
#include <QIcon>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    const QStringList args = QApplication::arguments();
    const auto at = args.indexOf(QStringLiteral("--icon"));
    if (at >= 0 && at + 1 < args.size()) window.setWindowIcon(QIcon(args[at + 1]));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
