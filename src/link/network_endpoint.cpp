#include "link/network_endpoint.h"

#include <QRegularExpression>
#include <QUrl>

namespace kvx {

namespace {
const char kForms[] = "expected tcp://HOST:PORT or rfc2217://HOST:PORT";
}  // namespace

QString NetworkEndpoint::HostPort() const {
    return (host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2")).arg(host).arg(port);
}

bool IsNetworkDevice(const QString& device) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(device).hasMatch();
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
    if (url.port() < 1) return fail(QStringLiteral("no port from 1 to 65535"));
    if (!url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() ||
        url.hasFragment())
        return fail(QStringLiteral("only a host and a port may follow the scheme"));
    e.host = url.host();
    e.port = quint16(url.port());
    return e;
}

}  // namespace kvx
