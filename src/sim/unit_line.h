#pragma once
// The units on one line, whatever carries it (a pseudo-terminal, a TCP
// connection): every byte the program sends is offered to every unit, and each
// reply, at once or late, goes to the writer.
//   UnitLine line([&](std::span<const std::uint8_t> b) { send(b); });
//   line.AddUnit(config);
//   line.Feed(received);

#include <QObject>

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "sim/virtual_unit.h"

namespace kvx::sim {

class UnitLine : public QObject {
    Q_OBJECT
public:
    using Writer = std::function<void(std::span<const std::uint8_t>)>;
    explicit UnitLine(Writer writer, QObject* parent = nullptr);
    ~UnitLine() override;

    // The first unit added answers broadcast frames; the others act on them silently.
    VirtualUnit* AddUnit(const UnitConfig& config, const Clock* clock = nullptr);
    const std::vector<std::unique_ptr<VirtualUnit>>& Units() const { return units_; }
    void Feed(std::span<const std::uint8_t> bytes);

private:
    Writer writer_;
    std::vector<std::unique_ptr<VirtualUnit>> units_;
};

}  // namespace kvx::sim
