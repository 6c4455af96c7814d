/*
 * Walks a range of addresses on a shared line, one request at a time, and collects those that give
 * a good answer with their controller and firmware text. The address override is set before each
 * request and cleared after the loop, however it ends, so later traffic is not left aimed at the
 * last address polled.
 */
#include "fleet/unit_finder.h"

#include "codec/command_code.h"
#include "wire/setup_wire.h"
#include "wire/status_decode.h"

namespace kvx::fleet {

QString FoundUnitLine(const FoundUnit& unit) {
    QString line = QStringLiteral("%1\t%2").arg(unit.address).arg(unit.controller);
    if (!unit.firmware.isEmpty()) line += QLatin1Char('\t') + unit.firmware;
    return line;
}

QCoro::Task<std::vector<FoundUnit>> UnitFinder::Find() {
    std::vector<FoundUnit> found;
    // Nothing else goes out meanwhile; the frames go to one address each.
    auto hold = link_.HoldBusy();
    const int total = last_ - first_ + 1;
    for (int address = first_; address <= last_ && !cancelled_; ++address) {
        if (progress_) progress_(address - first_, total);
        const auto a = std::uint8_t(address);
        link_.SetAddressOverride(a);
        std::vector<std::uint8_t> poll{+CommandCode::CmdJogPoll, 0, 0, 0, 0, 0, 0, 0};
        const Reply status = co_await link_.Request(std::move(poll), {}, replyMs_);
        if (status.Closed()) break;
        // Silence or a damaged reply just skips the address, while a closed port ends the search
        // with the units found so far.
        if (!status) continue;
        FoundUnit unit;
        unit.address = address;
        const auto parsed = ParseStatusReply(status.payload);
        // A status that cannot be parsed still counts as a unit found, captioned as configuration
        // 3.
        unit.controller = ControllerCaption(parsed ? parsed->CameraConfig() : 3);
        link_.SetAddressOverride(a);
        std::vector<std::uint8_t> rev{+CommandCode::CmdFirmwareRev};
        const Reply firmware = co_await link_.Request(std::move(rev), {}, replyMs_);
        // The second version byte is padded to two digits: 3 and 5 read "3.05".
        if (firmware && firmware.payload.size() >= 6) {
            const auto& f = firmware.payload;
            unit.firmware = QStringLiteral("%1.%2 %3")
                                .arg(int(f[1]))
                                .arg(int(f[2]), 2, 10, QLatin1Char('0'))
                                .arg(setup::FirmwareDate(f[5], f[4], f[3]).toString(Qt::ISODate));
        }
        found.push_back(unit);
    }
    link_.SetAddressOverride(Link::kNoOverride);
    if (progress_) progress_(total, total);
    co_return found;
}

}  // namespace kvx::fleet
