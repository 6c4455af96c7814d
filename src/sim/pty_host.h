#pragma once
// Serves one line of virtual units on a pseudo-terminal. The program under
// test opens SlavePath() like any serial device; every byte it writes is
// offered to every unit, and the addressed unit's reply is written back.
//
// The host keeps its own descriptor of the slave open for its whole life.
// Without it, while no client has the slave open (before the program opens
// the port, after it closes it), the master reads EIO and polls as hung up,
// and a read notifier on it would fire without pause.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>
#include <span>
#include <vector>

#include "sim/sim_options.h"
#include "sim/unit_line.h"

namespace kvx::sim {

class PtyHost : public QObject {
    Q_OBJECT
public:
    // What the host holds for a client that does not read; the rest is lost.
    static constexpr qsizetype kMaxPendingWrite = 64 * 1024;

    explicit PtyHost(QObject* parent = nullptr);
    ~PtyHost() override;

    // The first unit added answers broadcast frames; the others act on them silently.
    VirtualUnit* AddUnit(const UnitConfig& config, const Clock* clock = nullptr) { return line_.AddUnit(config, clock); }
    const std::vector<std::unique_ptr<VirtualUnit>>& Units() const { return line_.Units(); }

    // Opens the pseudo-terminal, raw on both sides; false with the reason.
    bool Start(QString* error);
    QString SlavePath() const { return slavePath_; }

signals:
    // The bytes the program wrote, as they were read (tests watch the line).
    void received(const QByteArray& bytes);

private:
    void OnReadable();
    void OnWritable();
    void Write(std::span<const std::uint8_t> bytes);
    void Close();

    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    QByteArray pending_;
    UnitLine line_;
};

// The host kvx400 --simulate runs: one unit per address of the options
// (address 1 unless told), started. None, with the reason, when it fails.
std::unique_ptr<PtyHost> StartSimulation(const SimOptions& options, QString* error);

}  // namespace kvx::sim
