// The protocol analyzer on a link over a fake port: the window's life (created
// hidden by the first line, shown by Command1, discarded by its frame), the
// capture boxes, and the history with the link's verdict on every frame.
#include <QtTest>

#include <QAccessible>

#include <QComboBox>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "analyzer/history_list.h"
#include "analyzer/protocol_analyzer.h"
#include "codec/byte_utils.h"
#include "link/link.h"
#include "support/fake_serial_port.h"
#include "support/recording_messages.h"
#include "widgets/spin_button.h"

using namespace kvx;
using kvx::test::FakeSerialPort;
using kvx::test::Hex;
using kvx::test::RecordingMessages;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Fixture {
    FakeSerialPort port;
    Link link{port};
    RecordingMessages messages;
    QWidget window;
    QWidget* section = new QWidget(&window);
    ProtocolAnalyzer analyzer{link, messages, section, &window};
    qint64 now = 1000;

    Fixture() {
        link.SetPollSender([this] { link.SendPoll(Bytes{0x31, link.JogControl(), 0, 0, 0, 0, 0, 0}); });
        analyzer.Recorder().SetClock([this] { return now++; });
        link.Open("fake", 9600);
    }
    // A status reply to unit 0 with a good (or spoilt) LRC.
    void Reply(std::uint8_t code = 0x31, bool goodLrc = true) {
        Bytes payload{code, 0x10, 0x27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (code == 0x31) payload.insert(payload.end(), {0, 0});
        Bytes frame = EncodeFrame(ACK, 0, 0, payload);
        if (!goodLrc) frame[frame.size() - 2] ^= 0x40;
        port.Inject(frame);
    }
    QPushButton* Command1() const { return section->findChild<QPushButton*>(QStringLiteral("Command1")); }
    template <class T> T* In(const char* name) const {
        return analyzer.Window() ? analyzer.Window()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    QString Text(const char* name) const { return In<QLineEdit>(name)->text(); }
};

}  // namespace

class TestProtocolAnalyzer : public QObject {
    Q_OBJECT
private slots:
    void command1() {
        Fixture f;
        QVERIFY(f.Command1());
        QCOMPARE(f.Command1()->text(), QStringLiteral("Protocol Analyzer"));
        QCOMPARE(f.Command1()->toolTip(), QStringLiteral("Open The Protocol Analyzer Window"));
        QVERIFY(!f.analyzer.Window());
        QTest::mouseClick(f.Command1(), Qt::LeftButton);
        QVERIFY(f.analyzer.Window());
        QVERIFY(f.analyzer.Window()->isVisible());
        QVERIFY(!f.analyzer.Window()->isModal());
        QCOMPARE(f.analyzer.Window()->windowTitle(), QStringLiteral("Protocol Analyzer"));
        QCOMPARE(f.In<SpinButton>("SpinButton1")->toolTip(),
                 QStringLiteral("Select A Command Number To Capture For Review"));
        QCOMPARE(f.In<QLabel>("Label6")->text(), QStringLiteral("< Capture Command Number"));
        for (const char* name : {"Label1", "Label2", "Label3", "Label4"})
            QVERIFY2(f.In<QLabel>(name) && f.In<QLabel>(name)->text().endsWith('X'), name);
        for (const char* name : {"TXData", "RXData", "CapTXData", "CapRXData"})
            QVERIFY2(f.In<QLineEdit>(name)->isReadOnly(), name);
        QCOMPARE(f.Text("CapRXData"), QStringLiteral("RX Data"));
    }

    // The first line creates the window hidden; its boxes are brought up to date
    // when it is shown, and from then on with every line.
    void firstLineCreatesTheWindowHidden() {
        Fixture f;
        f.link.PollTick();
        QVERIFY(f.analyzer.Window());
        QVERIFY(!f.analyzer.Window()->isVisible());
        QCOMPARE(f.Text("TXData"), QStringLiteral("TX Data"));  // no widget work while hidden
        const QString poll = f.link.TXData();
        QCOMPARE(f.analyzer.Window()->State().CapTXData.Text(), poll);
        f.Reply();
        QTest::mouseClick(f.Command1(), Qt::LeftButton);
        QCOMPARE(f.Text("TXData"), poll);
        QCOMPARE(f.Text("CapTXData"), poll);
        QCOMPARE(f.Text("RXData"), f.link.RXData());
        QCOMPARE(f.Text("CapRXData"), f.link.RXData());
        // While shown, the boxes catch up on the window's refresh tick.
        f.link.PollTick();
        f.Reply(0x33);
        QTRY_COMPARE(f.Text("RXData"), f.link.RXData());
        QVERIFY(f.Text("CapRXData") != f.link.RXData());  // 33 is not the code chosen
        QCOMPARE(f.Text("CapTXData"), f.link.TXData());
    }

    void spinButtonChoosesTheCode() {
        Fixture f;
        QTest::mouseClick(f.Command1(), Qt::LeftButton);
        auto* spin = f.In<SpinButton>("SpinButton1");
        spin->stepDown();
        QCOMPARE(f.In<QLabel>("Label5")->text(), QStringLiteral("A2"));
        spin->stepUp();
        spin->stepUp();
        QCOMPARE(f.In<QLabel>("Label5")->text(), QStringLiteral("32"));
        f.link.PollTick();
        QCOMPARE(f.Text("CapTXData"), QStringLiteral("TX Data"));
        f.link.SendCommand({0x32, 0x07});
        f.link.PollTick();
        QTRY_COMPARE(f.Text("CapTXData"), f.link.TXData());
    }

    // Closing by the frame discards the window; the next line makes a new one in
    // its load state while the history carries on.
    void frameCloseDiscardsTheWindow() {
        Fixture f;
        QTest::mouseClick(f.Command1(), Qt::LeftButton);
        f.In<SpinButton>("SpinButton1")->stepUp();
        f.link.PollTick();
        f.Reply();
        QPointer<DataWatch> first = f.analyzer.Window();
        first->close();
        QTRY_VERIFY(first.isNull());
        QVERIFY(!f.analyzer.Window());
        f.link.PollTick();
        QVERIFY(f.analyzer.Window());
        QVERIFY(!f.analyzer.Window()->isVisible());
        QCOMPARE(f.analyzer.Window()->State().Label5, QStringLiteral("31"));
        QCOMPARE(f.analyzer.Window()->State().CapRXData.Text(), QStringLiteral("RX Data"));
        QCOMPARE(f.analyzer.History().Size(), std::size_t(3));
    }

    void historyRecordsTheLinkVerdict() {
        Fixture f;
        f.link.SetReplyTimeout(20);
        f.link.PollTick();
        f.Reply();                       // good
        f.link.PollTick();
        f.Reply(0x31, false);            // bad LRC
        f.link.PollTick();
        f.port.Inject(Hex("06 00 31 1B 03"));  // the 03 behind an ESC ends no frame: cut short
        f.link.PollTick();               // unanswered
        QSignalSpy timedOut(&f.link, &Link::replyTimedOut);
        QTRY_COMPARE_WITH_TIMEOUT(timedOut.size(), 1, 2000);
        const FrameHistory& h = f.analyzer.History();
        QList<FrameCheck> checks;
        QStringList dirs;
        for (auto s = h.FirstSeq(); s < h.EndSeq(); ++s) {
            checks << h.At(s).check;
            dirs << DirectionText(h.At(s).direction);
        }
        QCOMPARE(dirs, (QStringList{"TX", "RX", "TX", "RX", "TX", "RX", "TX", "RX"}));
        QCOMPARE(checks, (QList<FrameCheck>{FrameCheck::Sent, FrameCheck::Good, FrameCheck::Sent, FrameCheck::BadLrc,
                                             FrameCheck::Sent, FrameCheck::Incomplete, FrameCheck::Sent,
                                             FrameCheck::TimeOut}));
        QCOMPARE(h.At(h.FirstSeq()).Hex() + ' ', f.link.TXData() + ' ');  // the line as sent
        QCOMPARE(h.At(h.FirstSeq() + 1).timeMs, qint64(1001));
    }

    void historyListFiltersAndSaves() {
        Fixture f;
        f.link.SetReplyTimeout(600'000);  // no time-out rows however slow the machine
        for (int i = 0; i < 3; ++i) {
            f.link.PollTick();
            f.Reply();
        }
        f.link.SendCommand({0x85});
        f.link.PollTick();
        QTest::mouseClick(f.Command1(), Qt::LeftButton);
        HistoryModel& model = f.analyzer.Window()->History();
        auto* list = f.In<HistoryList>("HistoryView");
        QVERIFY(list);
        QCOMPARE(model.rowCount(), 7);
        f.link.PollTick();
        QTRY_COMPARE(model.rowCount(), 8);  // followed while shown
        QTRY_COMPARE(list->FirstVisibleRow() + list->VisibleRows() >= 8, true);
        auto* code = f.In<QComboBox>("HistoryCode");
        code->setCurrentIndex(code->findData(0x85));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, HistoryModel::Name).data().toString(), QStringLiteral("CmdGetOffsets"));
        // A click on a row shows it in full below the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 3));
        QCOMPARE(list->CurrentRow(), 0);
        const QString shown = f.In<QLineEdit>("HistoryFrame")->text();
        QVERIFY(shown.simplified().endsWith(QStringLiteral(" TX 0 85 CmdGetOffsets sent 02 00 85 85 03")));
        // Fields line up under the heading.
        QCOMPARE(shown.mid(HistoryModel::HeaderLine().indexOf(QStringLiteral("Bytes"))), QStringLiteral("02 00 85 85 03"));
        QCOMPARE(shown.mid(HistoryModel::HeaderLine().indexOf(QStringLiteral("Name")), 13), QStringLiteral("CmdGetOffsets"));
        code->setCurrentIndex(0);
        auto* dir = f.In<QComboBox>("HistoryDirection");
        dir->setCurrentIndex(dir->findText(QStringLiteral("RX")));
        QCOMPARE(model.rowCount(), 3);
        dir->setCurrentIndex(0);

        f.In<QCheckBox>("HistoryPause")->setChecked(true);
        f.link.PollTick();
        f.Reply();
        model.Refresh();  // what the list's timer does
        QCOMPARE(model.rowCount(), 8);
        f.In<QCheckBox>("HistoryPause")->setChecked(false);
        QCOMPARE(model.rowCount(), 10);

        // Save... opens a file dialog; choosing a .csv name writes CSV.
        QTemporaryDir dir2;
        QTest::mouseClick(f.In<QPushButton>("HistorySave"), Qt::LeftButton);
        auto* dialog = f.analyzer.Window()->findChild<QFileDialog*>(QStringLiteral("HistorySaveDialog"));
        QVERIFY(dialog);
        QVERIFY(!dialog->isModal() || dialog->windowModality() != Qt::ApplicationModal);
        const QString csv = dir2.filePath(QStringLiteral("frames.csv"));
        dialog->selectFile(csv);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as the Save button would
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines[0], QStringLiteral("Time,Dir,Addr,Code,Name,Check,Bytes"));
        QVERIFY(lines[1].endsWith(QStringLiteral(",TX,0,31,CmdJogPoll,sent,02 00 31 00 00 00 00 00 00 00 31 03")));

        const QString txt = dir2.filePath(QStringLiteral("frames.txt"));
        QVERIFY(f.analyzer.Window()->SaveHistory(txt));
        QFile text(txt);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QCOMPARE(text.readAll().count('\n'), 11);
        const QString missing = dir2.filePath(QStringLiteral("missing/x.txt"));
        // The message names the file; the log adds why it could not be written.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^history not saved to " + QRegularExpression::escape(missing) + " - .+$"));
        QVERIFY(!f.analyzer.Window()->SaveHistory(missing));
        QCOMPARE(f.messages.boxes.size(), 1);
        QCOMPARE(f.messages.boxes[0].title, QStringLiteral("Could Not Save History"));
        // The message names the file and gives the system's reason too.
        const QString prefix = QStringLiteral("The frame history could not be written to %1: ").arg(missing);
        QVERIFY2(f.messages.boxes[0].text.startsWith(prefix), qPrintable(f.messages.boxes[0].text));
        QVERIFY(f.messages.boxes[0].text.size() > prefix.size() + 2);

        // A disk that takes no more (here: a file size limit the system keeps):
        // the system's words for it.
        struct rlimit was {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &was), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = was;
        small.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString full = dir2.filePath(QStringLiteral("full.txt"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^history not saved to .*full.txt - .+$"));
        const bool saved = f.analyzer.Window()->SaveHistory(full);
        ::setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!saved);
        QCOMPARE(f.messages.boxes.size(), 2);
        QVERIFY2(f.messages.boxes[1].text.startsWith(QStringLiteral("The frame history could not be written to %1: ").arg(full)),
                 qPrintable(f.messages.boxes[1].text));
        QVERIFY2(f.messages.boxes[1].text.contains(QString::fromLocal8Bit(std::strerror(EFBIG)), Qt::CaseInsensitive),
                 qPrintable(f.messages.boxes[1].text));
    }

    // The list follows the newest rows at its end; scrolled back it keeps the same
    // frames in view while rows come at the end and leave at the front.
    void historyListKeepsItsPlace() {
        FrameHistory h(50, 4096);
        HistoryModel model(h);
        HistoryList list(model);
        list.resize(500, 12 * (list.fontMetrics().height() + 2) + 40);
        list.show();
        model.Rebuild();
        const auto add = [&h](int n) {
            for (int i = 0; i < n; ++i) h.Add(i, FrameDirection::Tx, FrameCheck::Sent, Hex("02 00 31 00 31 03"));
        };
        add(30);
        model.Refresh();
        QTRY_COMPARE(list.FirstVisibleRow(), 30 - list.VisibleRows());
        QVERIFY(list.AtEnd());

        list.verticalScrollBar()->setValue(5);
        QVERIFY(!list.AtEnd());
        const std::uint64_t top = model.SeqOfRow(5);
        add(25);  // 55 frames: the 5 oldest go
        model.Refresh();
        QTRY_COMPARE(list.FirstVisibleRow(), 0);
        QCOMPARE(model.SeqOfRow(list.FirstVisibleRow()), top);
        QCOMPARE(model.rowCount(), 50);

        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(list.CurrentRow(), 49);
        add(3);
        model.Refresh();
        QTRY_COMPARE(list.FirstVisibleRow(), 50 - list.VisibleRows());
        QCOMPARE(list.CurrentRow(), 46);  // the chosen frame, three rows up now
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(list.CurrentRow(), 45);
    }

    // Assistive technology reads the history as a table of the model's columns:
    // each cell its field of the line, under its heading and over its place in
    // the drawn line; only the rows in view showing; a row chosen through the
    // table is the list's current row; rows that leave are read afresh.
    void historyReadsAsATable() {
        FrameHistory h(50, 4096);
        HistoryModel model(h);
        HistoryList list(model);
        list.resize(900, 12 * (list.fontMetrics().height() + 2) + 40);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        model.Rebuild();
        const auto add = [&h](int from, int n) {
            for (int i = from; i < from + n; ++i) {
                h.Add(i, FrameDirection::Tx, FrameCheck::Sent, Hex("02 00 31 00 31 03"));
                h.Add(i, FrameDirection::Rx, FrameCheck::Good, Hex("06 00 33 10 27 00 00 00 00 00 00 00 00 00 00 16 03"));
            }
        };
        add(0, 15);
        model.Refresh();
        QTRY_COMPARE(list.FirstVisibleRow(), 30 - list.VisibleRows());

        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&list);
        QCOMPARE(access->role(), QAccessible::Table);
        QAccessibleTableInterface* table = access->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 30);
        QStringList headings;
        for (int c = 0; c < table->columnCount(); ++c) headings << table->columnDescription(c);
        QCOMPARE(headings, (QStringList{"Time", "Dir", "Addr", "Code", "Name", "Check", "Bytes"}));
        for (int c = 0; c < HistoryModel::ColumnCount; ++c)
            QCOMPARE(table->cellAt(29, c)->text(QAccessible::Name), HistoryModel::CellText(*model.Row(29), c));
        QCOMPARE(table->cellAt(29, HistoryModel::Code)->text(QAccessible::Name), QStringLiteral("33"));
        QCOMPARE(table->cellAt(28, HistoryModel::Direction)->text(QAccessible::Name), QStringLiteral("TX"));
        const QList<QAccessibleInterface*> heading = table->cellAt(29, 1)->tableCellInterface()->columnHeaderCells();
        QCOMPARE(heading.size(), 1);
        QCOMPARE(heading[0]->text(QAccessible::Name), QStringLiteral("Dir"));

        // The newest rows are in view, the first not; the cells of a row lie side
        // by side along it.
        QVERIFY(!table->cellAt(29, 0)->state().invisible);
        QVERIFY(table->cellAt(0, 0)->state().invisible);
        const QRect dir = table->cellAt(29, HistoryModel::Direction)->rect();
        const QRect code = table->cellAt(29, HistoryModel::Code)->rect();
        QCOMPARE(code.top(), dir.top());
        QVERIFY(code.left() > dir.right());
        QCOMPARE(access->childAt(code.center().x(), code.center().y()), table->cellAt(29, HistoryModel::Code));

        QVERIFY(table->selectRow(27));
        QCOMPARE(list.CurrentRow(), 27);
        QCOMPARE(table->selectedRows(), QList<int>{27});
        QVERIFY(table->cellAt(27, 0)->state().selected);

        const QAccessible::Id oldest = QAccessible::uniqueId(table->cellAt(0, HistoryModel::Time));
        add(15, 15);  // 60 frames: the 10 oldest go
        model.Refresh();
        QCOMPARE(table->rowCount(), 50);
        QVERIFY(!QAccessible::accessibleInterface(oldest));
        QCOMPARE(table->cellAt(0, HistoryModel::Time)->text(QAccessible::Name),
                 HistoryModel::CellText(*model.Row(0), HistoryModel::Time));
    }
};

QTEST_MAIN(TestProtocolAnalyzer)
#include "test_protocol_analyzer.moc"
