/*
 * Tells network device strings from local ones and splits them into kind, host and port.
 * IsNetworkDevice judges only the shape of the scheme, so a mistyped one still counts as a network
 * device and ParseNetworkEndpoint can refuse it with a reason. HostPort turns a parsed endpoint
 * back into text.
 */
#include "link/network_endpoint.h"

#include <QUrl>

namespace kvx {

namespace {
const char kForms[] = "expected tcp://HOST:PORT or rfc2217://HOST:PORT";
}  // namespace

QString NetworkEndpoint::HostPort() const {
    // QUrl hands out an IPv6 host without brackets, so a colon in it calls for them: ::1 and 4000
    // give [::1]:4000.
    return (host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2")).arg(host).arg(port);
}

// A scheme (a letter, then letters, digits, + . or -) and "://".
bool IsNetworkDevice(const QString& device) {
    const auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    const qsizetype end = device.indexOf(QLatin1String("://"));
    // Below 1 covers both no "://" (-1) and nothing before it (0), and keeps device[0] off an
    // empty string.
    if (end < 1 || !letter(device[0])) return false;
    for (qsizetype i = 1; i < end; ++i) {
        const QChar c = device[i];
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'.' && c != u'-') return false;
    }
    return true;
}

std::optional<NetworkEndpoint> ParseNetworkEndpoint(const QString& device, QString* error) {
    const auto fail = [&](const QString& why) {
        *error = QStringLiteral("%1: %2").arg(why, QLatin1String(kForms));
        return std::nullopt;
    };
    const QUrl url(device, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    NetworkEndpoint e;
    if (scheme == QLatin1String("tcp")) {
        e.kind = NetworkEndpoint::Kind::Raw;
    } else if (scheme == QLatin1String("rfc2217")) {
        e.kind = NetworkEndpoint::Kind::Rfc2217;
    } else {
        return fail(QStringLiteral("unknown scheme '%1'").arg(device.section(QStringLiteral("://"), 0, 0)));
    }
    if (!url.isValid() || url.host().isEmpty()) return fail(QStringLiteral("no host"));
    // QUrl gives -1 when no port is written, so this catches that and port 0.
    if (url.port() < 1) return fail(QStringLiteral("no port from 1 to 65535"));
    if (!url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() ||
        url.hasFragment())
        return fail(QStringLiteral("only a host and a port may follow the scheme"));
    e.host = url.host();
    e.port = quint16(url.port());
    return e;
}

}  // namespace kvx
