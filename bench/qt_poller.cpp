// The least a Qt program pays to poll the unit: what bench/bare_poller.c does
// (every 100 ms one poll frame, replies counted at their ETX), through the same
// Qt parts the program uses for it (QSerialPort, a QTimer, the event loop of a
// QApplication) and nothing else: no window, no decoding. Set beside the bare
// poller and kvx400, it splits kvx400's cost into Qt's floor and its own.
//   qt_poller DEVICE SECONDS
#include <QApplication>
#include <QSerialPort>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    // As kvx400 runs: Qt's own event loop, not glib's.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: qt_poller DEVICE SECONDS\n");
        return 2;
    }
    QSerialPort port(QString::fromLocal8Bit(argv[1]));
    port.setBaudRate(9600);
    if (!port.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(port.errorString()));
        return 1;
    }
    // STX, address 0, 31 and seven zero bytes, LRC 31, ETX.
    static const char frame[] = {0x02, 0x00, 0x31, 0, 0, 0, 0, 0, 0, 0, 0x31, 0x03};
    long frames = 0, replies = 0, bytes = 0;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        port.write(frame, sizeof frame);
        port.flush();
        ++frames;
    });
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        const QByteArray got = port.readAll();
        bytes += got.size();
        replies += got.count('\x03');
    });
    poll.start();
    QTimer::singleShot(std::atoi(argv[2]) * 1000, &app, &QApplication::quit);
    const int rc = QApplication::exec();
    std::printf("frames %ld replies %ld bytes %ld\n", frames, replies, bytes);
    return rc;
}
