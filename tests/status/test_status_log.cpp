// The warning for a reply a decoder cannot read: in the category it is given,
// naming the reply's code as the catalogue does and every byte that came.
#include <QtTest>

#include <QLoggingCategory>

#include "status/status_log.h"
#include "support/hex.h"

using namespace kvx;
using kvx::test::Hex;

namespace {

Q_LOGGING_CATEGORY(lcIgnoredTest, "kvx.test.ignored", QtWarningMsg)

struct Logged {
    QtMsgType type;
    QString category;
    QString text;
};
// At namespace scope because a Qt message handler is a plain function pointer and can carry no
// state of its own.
QList<Logged> logged;

void Record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    logged.append({type, QString::fromLatin1(context.category), text});
}

}  // namespace

class TestStatusLog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each data row too; without it the second row would find two entries
    // and fail the size check.
    void init() { logged.clear(); }

    void ignoredReplyWarning_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("tour count") << QByteArray("56 00") << "unreadable CmdTourCount reply ignored: 56 00";
        QTest::newRow("code alone") << QByteArray("37") << "unreadable CmdExecuteTour reply ignored: 37";
        // 0xEE gets no Cmd name, so the text goes straight from "unreadable" to "reply" and the
        // code shows only among the bytes.
        QTest::newRow("code outside the catalogue") << QByteArray("EE 0A FF")
                                                    << "unreadable reply ignored: EE 0A FF";
    }
    void ignoredReplyWarning() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        const QtMessageHandler previous = qInstallMessageHandler(Record);
        WarnIgnoredReply(lcIgnoredTest, Hex(reply.constData()));
        // Restored before the comparisons: a failing QCOMPARE returns at once and would leave
        // Record installed, taking the messages of later tests.
        qInstallMessageHandler(previous);
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0].type, QtWarningMsg);
        QCOMPARE(logged[0].category, QStringLiteral("kvx.test.ignored"));
        QCOMPARE(logged[0].text, text);
    }

    // Switched off by the logging rules, the category says nothing.
    void followsTheRulesOfItsCategory() {
        QLoggingCategory::setFilterRules(QStringLiteral("kvx.test.ignored.warning=false"));
        const QtMessageHandler previous = qInstallMessageHandler(Record);
        WarnIgnoredReply(lcIgnoredTest, Hex("56 00"));
        // The control: two calls but one entry expected, from kvx.status, which shows that Record
        // was listening while the other category was silent.
        WarnIgnoredReply(lcStatus, Hex("56 00"));
        qInstallMessageHandler(previous);
        // Filter rules are process-wide, so this too comes before a comparison can leave the
        // function.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0].category, QStringLiteral("kvx.status"));
    }
};

QTEST_GUILESS_MAIN(TestStatusLog)
#include "test_status_log.moc"
