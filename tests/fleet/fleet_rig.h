#pragma once
// FleetRig: the program's link on its real serial port, against virtual units
// on a pseudo-terminal, for the fleet tests. The units move fast, so a restore
// that moves them to its soft limits and lens positions takes seconds.
//   FleetRig rig({1, 2});                   // units at addresses 1 and 2
//   rig.link.SetUnitId(2);
//   const auto r = rig.Await(reader.Read(), 20000);   // the coroutine's result, within 20 s
// Await runs the event loop until the task ends or its deadline passes (then
// the test fails with the task still waiting).

#include <QtTest>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "link/link.h"
#include "net/device_port.h"
#include "net/qt_tcp_stream.h"
#include "sim/pty_host.h"

namespace kvx::test {

class FleetRig {
public:
    explicit FleetRig(std::vector<std::uint8_t> addresses, sim::FaultConfig faults = {}) : link(port) {
        for (auto a : addresses) {
            sim::UnitConfig c;
            c.address = a;
            c.demoContent = false;
            c.clearDelayMs = 0;
            c.motion.panSpeed = 400;
            c.motion.tiltSpeed = 400;
            c.motion.lensSpeed = 4000;
            c.faults = faults;
            host.AddUnit(c);
        }
        QString error;
        started = host.Start(&error);
        if (!started) qWarning() << "no pseudo-terminal:" << error;
        opened = started && link.Open(host.SlavePath(), 9600);
        // No poll of its own: every frame is a request of the operation under test.
        link.SetPollSender([] {});
        link.StartPolling();
    }
    ~FleetRig() { link.Close(); }

    template <class T>
    std::optional<T> Await(QCoro::Task<T> task, int ms) {
        // Shared with the coroutine, which may outlive a wait that ran out.
        struct State {
            std::optional<T> result;
            bool done = false;
        };
        auto state = std::make_shared<State>();
        [](QCoro::Task<T> t, std::shared_ptr<State> s) -> QCoro::Task<> {
            s->result = co_await std::move(t);
            s->done = true;
        }(std::move(task), state);
        QDeadlineTimer due(ms);
        while (!state->done && !due.hasExpired()) QTest::qWait(10);
        return state->result;
    }

    sim::PtyHost host;
    bool started = false;
    bool opened = false;
    DevicePort port{MakeQtTcpStream};
    Link link;
};

}  // namespace kvx::test
