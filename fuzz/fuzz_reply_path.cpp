// The reply path as the program runs it: bytes arrive in chunks through the
// serial port's own buffer, every receive notification runs the link's
// receive step, and good replies reach the decoders the main window routes.
//
// Input: byte 0 is UnitId; then records of one control byte each:
//   0x00..0xFD  a chunk of (control % 64) + 1 bytes arrives (the bytes follow)
//   0xFE        the poll timer ticks (a poll goes out, the reply time-out runs)
//   0xFF        the reply time-out fires
// The window and its decoders carry over from input to input, as they do from
// reply to reply in the program; the link is opened afresh for each input.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fuzz_port.h"
#include "routed_decoders.h"

using namespace kvx;

namespace {
struct Harness {
    QTemporaryDir scratch;
    fuzz::FuzzPort port;
    fuzz::RoutedDecoders decoders{port, scratch.filePath(QStringLiteral("KVX400.BIN"))};
};
Harness* harness = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false");
    static QApplication app(*argc, *argv);
    harness = new Harness;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Link& link = harness->decoders.link();
    fuzz::FuzzPort& port = harness->port;
    link.Open(QStringLiteral("fuzz"), 9600);
    link.SetUnitId(data[0]);
    std::span<const std::uint8_t> in(data + 1, size - 1);
    while (!in.empty()) {
        const std::uint8_t control = in.front();
        in = in.subspan(1);
        if (control == 0xFE) {
            link.PollTick();
        } else if (control == 0xFF) {
            link.ReplyTimeout();
        } else {
            const std::size_t n = std::min<std::size_t>(in.size(), control % 64u + 1u);
            port.Arrive(in.first(n));
            in = in.subspan(n);
            // Every reply with its ETX in is read: none is left for a later notification.
            const auto waiting = port.Waiting();
            KVX_FUZZ_CHECK(std::find(waiting.begin(), waiting.end(), ETX) == waiting.end());
            KVX_FUZZ_CHECK(waiting.size() <= ReceiveBuffer::kCapacity);
            KVX_FUZZ_CHECK(link.RxCount() <= kBufferSize);
        }
    }
    link.Close();
    return 0;
}
