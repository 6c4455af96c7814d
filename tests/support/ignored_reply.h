#pragma once
// The warning a decoder logs when it drops a reply it cannot read
// (WarnIgnoredReply in status/status_log.h), for Qt Test's message checks:
//   ExpectIgnoredReply("56 00");  // the test fails unless this reply is reported
//   ForbidIgnoredReplies();       // the test fails if any reply is reported

#include <QByteArray>
#include <QRegularExpression>
#include <QtTest>

namespace kvx::test {

inline QRegularExpression IgnoredReplyPattern(const QByteArray& reply) {
    return QRegularExpression(QStringLiteral("^unreadable (Cmd\\w+ )?reply ignored: %1$")
                                  .arg(QRegularExpression::escape(QString::fromLatin1(reply))));
}

inline void ExpectIgnoredReply(const QByteArray& reply) {
    QTest::ignoreMessage(QtWarningMsg, IgnoredReplyPattern(reply));
}

inline void ForbidIgnoredReplies() { QTest::failOnWarning(QRegularExpression(QStringLiteral("^unreadable "))); }

}  // namespace kvx::test
