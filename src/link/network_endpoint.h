#pragma once
// A port mapped to a unit behind a serial device server:
//   tcp://HOST:PORT       raw TCP: the bytes of the line and nothing else; the
//                         device server's own set-up fixes the baud rate
//   rfc2217://HOST:PORT   Telnet with the COM port option: the baud rate of the
//                         Baud menu is set on the remote port
// HOST is a name, an IPv4 address or an IPv6 address in brackets.

#include <QString>

#include <optional>

namespace kvx {

struct NetworkEndpoint {
    enum class Kind { Raw, Rfc2217 };
    Kind kind = Kind::Raw;
    QString host;
    quint16 port = 0;

    // "HOST:PORT", IPv6 addresses in brackets.
    QString HostPort() const;
};

// Whether a device names a network endpoint rather than a local device: it
// starts with a scheme ("tcp://", "rfc2217://", or a wrong one).
bool IsNetworkDevice(const QString& device);
// Reads a network endpoint; on a malformed one returns nothing and says why in *error.
std::optional<NetworkEndpoint> ParseNetworkEndpoint(const QString& device, QString* error);

}  // namespace kvx
