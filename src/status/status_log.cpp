/*
 * Formats a dropped reply as one warning line: the command's name when there is a byte to look up,
 * then the bytes in hex.
 */
#include "status/status_log.h"

#include <QByteArray>

#include <string>

#include "codec/command_code.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcStatus, "kvx.status", QtWarningMsg)

void WarnIgnoredReply(QMessageLogger::CategoryFunction category, std::span<const std::uint8_t> reply) {
    // front() on an empty span is undefined, so an empty reply keeps an empty name, which also
    // drops the space after it.
    const std::string name = reply.empty() ? std::string() : std::string(CommandName(reply.front()));
    const QByteArray bytes =
        QByteArray(reinterpret_cast<const char*>(reply.data()), qsizetype(reply.size())).toHex(' ').toUpper();
    qCWarning(category).noquote() << QStringLiteral("unreadable %1reply ignored: %2")
                                         .arg(name.empty() ? QString() : QString::fromStdString(name) + u' ',
                                              QString::fromLatin1(bytes));
}
}  // namespace kvx
