/*
 * Passes the host's bytes to each unit in the order the units were added, and sends both their
 * immediate replies and their late ones, which come through the output signal, to the one writer.
 */
#include "sim/unit_line.h"

namespace kvx::sim {

UnitLine::UnitLine(Writer writer, QObject* parent) : QObject(parent), writer_(std::move(writer)) {}

UnitLine::~UnitLine() = default;

VirtualUnit* UnitLine::AddUnit(const UnitConfig& config, const Clock* clock) {
    auto unit = std::make_unique<VirtualUnit>(config, clock);
    // Asked before the unit joins the list, so only the first finds it empty.
    unit->SetAnswersBroadcast(units_.empty());
    connect(unit.get(), &VirtualUnit::output, this, [this](const QByteArray& bytes) {
        writer_({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    });
    units_.push_back(std::move(unit));
    return units_.back().get();
}

void UnitLine::Feed(std::span<const std::uint8_t> bytes) {
    for (auto& unit : units_) {
        const Bytes reply = unit->Feed(bytes);
        if (!reply.empty()) writer_(reply);
    }
}

}  // namespace kvx::sim
