#pragma once
// Which device a port number (COM1..COM8 in the menus and the settings file) opens:
// the device picked for it in the Port menu during this run, else a --device
// COMn=PATH mapping, else the environment variable KVX400_COMn, else the device
// picked for it in an earlier run (kept in the user's settings), else
// /dev/ttyS<n-1>. A device may be a network endpoint (tcp://HOST:PORT,
// rfc2217://HOST:PORT; link/network_endpoint.h).

#include <QString>

#include <array>

namespace kvx {

class DeviceMap {
public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 8;

    // Parses "COMn=PATH" (COM in any case, n in 1..8, PATH not empty, a network
    // endpoint well formed). On a malformed value returns false and says why in *error.
    bool AddMapping(const QString& value, QString* error);
    // Maps every port to one device (the built-in virtual unit).
    void MapAll(const QString& device);

    // The device picked in the window for `port`: it wins over every other
    // mapping for the rest of the run. Port numbers outside 1..8 are ignored.
    void Pick(int port, const QString& device);
    // The device picked for `port` in an earlier run: below the command line
    // and the environment, which say what this run is for.
    void SetKept(int port, const QString& device);

    QString DeviceFor(int port) const;

private:
    static bool Valid(int port) { return port >= kFirstPort && port <= kLastPort; }
    std::array<QString, kLastPort + 1> picked_{};
    std::array<QString, kLastPort + 1> mapped_{};
    std::array<QString, kLastPort + 1> kept_{};
};

}  // namespace kvx
