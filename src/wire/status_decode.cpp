/*
 * Takes a received buffer to display values in separate steps without shared state: StatusPayload
 * strips the trailer, ParseStatusReply reads the fields, and the remaining functions turn angles,
 * status bytes and camera bytes into gauge values, lamp colours and captions. The parsed angles
 * are integer hundredths, whereas the gauge functions work in degrees, so a caller has to divide
 * by 100 in between. Damaged camera text still leaves the fixed fields usable; only a short fixed
 * part gives no reply.
 */
#include "wire/status_decode.h"

#include <algorithm>
#include <cmath>

#include "codec/byte_utils.h"
#include "codec/command_code.h"

namespace kvx {

std::span<const std::uint8_t> StatusPayload(std::span<const std::uint8_t> rx, std::size_t rxCount) {
    // rxCount may exceed the buffer, so the smaller size rules; 16 received bytes leave a payload
    // of 14, and fewer than 2 leave an empty one.
    const std::size_t n = std::min(rxCount, rx.size());
    return n >= 2 ? rx.first(n - 2) : rx.first(0);
}

std::optional<StatusReply> ParseStatusReply(std::span<const std::uint8_t> payload, QString* problem) {
    if (problem) problem->clear();
    if (payload.size() < kStatusFixedLength) {
        if (problem)
            *problem = QStringLiteral("status reply of %1 bytes, %2 needed: ignored")
                           .arg(payload.size())
                           .arg(kStatusFixedLength);
        return std::nullopt;
    }
    StatusReply r;
    r.code = payload[0];
    r.pan = Build24(payload[3], payload[2], payload[1]);
    r.tilt = Build24(payload[6], payload[5], payload[4]);
    r.PanStatus = payload[7];
    r.TiltStatus = payload[8];
    r.MoveStatus = payload[9];
    std::copy_n(payload.begin() + 10, 4, r.lens.begin());

    // Only the jog poll's reply carries camera text, and one of exactly 14 bytes simply has none,
    // which is no problem to report. Anything longer has to hold both count bytes before they are
    // read.
    if (r.code != +CommandCode::CmdJogPoll || payload.size() == kStatusFixedLength) return r;
    if (payload.size() < kStatusFixedLength + 2) {
        if (problem) *problem = QStringLiteral("camera text counts cut off: camera text ignored");
        return r;
    }
    std::size_t p = kStatusFixedLength + 2;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t claimed = payload[kStatusFixedLength + i];
        // p moves on by the claimed count and can pass the end, where the unsigned subtraction
        // would wrap. In a 20-byte payload with counts 10 and 3, camera 1 gets the 4 bytes from 16
        // on, p becomes 26 and camera 2 gets none.
        const std::size_t available = p < payload.size() ? payload.size() - p : 0;
        const std::size_t taken = std::min({claimed, available, kCameraTextCapacity});
        r.cameraBytes[i].assign(payload.begin() + std::ptrdiff_t(p), payload.begin() + std::ptrdiff_t(p + taken));
        // There is one problem text for both cameras, so a complaint about camera 2 replaces one
        // about camera 1.
        if (problem && claimed > available)
            *problem = QStringLiteral("camera %1 text claims %2 bytes, %3 arrived").arg(i + 1).arg(claimed).arg(available);
        else if (problem && claimed > kCameraTextCapacity)
            *problem = QStringLiteral("camera %1 text of %2 bytes cut to %3")
                           .arg(i + 1)
                           .arg(claimed)
                           .arg(kCameraTextCapacity);
        // The bytes beyond the capacity are still on the wire before the next camera's.
        p += claimed;
    }
    return r;
}

QString CameraText(std::span<const std::uint8_t> bytes, bool hexadecimal) {
    QString text;
    for (auto b : bytes) {
        if (hexadecimal)
            text += QString::number(b, 16).toUpper();
        else
            text += QChar::fromLatin1(char(b));
    }
    return text;
}

double FloorInt(double value) { return std::floor(value); }

ScaleRange PanScaleRange(float PanOffset) {
    const double base = FloorInt(PanOffset);
    // An offset of -12.75 gives base -13, so the scale runs from -193 to 167 and the second range
    // from -148 to 167.
    return {base - 180, base + 180, base - 135, base + 180};
}

ScaleRange TiltScaleRange(float TiltOffset) {
    const double base = FloorInt(TiltOffset);
    return {base - 95, base + 95, base - 90, base + 90};
}

double PanPointerValue(float angle, double min0, double max0) {
    float w = angle;
    // At most one turn is applied: on a scale from -180 to 180, 190.5 becomes -169.5 and is
    // floored to -170.
    if (angle < min0)
        w = angle + 360.0f;
    else if (angle > max0)
        w = angle - 360.0f;
    return FloorInt(w);
}

TravelBand TravelBandFor(float current, float destination) {
    if (std::fabs(current - destination) >= 1.0f)
        return {std::min(current, destination), std::max(current, destination), true};
    return {current, current, false};
}

const char* IndicatorName(Indicator indicator) {
    // The order has to follow the Indicator enum, whose value is the index.
    static constexpr std::array<const char*, kIndicatorCount> names = {
        "CWLed", "CCWLed", "UpLed", "DownLed", "PTOLed", "PDELed",
        "TTOLed", "TDELed", "DesLed", "ExecLed", "SLOverLed",
    };
    return names[std::size_t(indicator)];
}

QColor FromBgr(std::uint32_t bgr) { return QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF)); }

namespace {

// A limit lamp: hard limit, then soft limit, then motion, else grey.
std::uint32_t LimitLamp(std::uint8_t axisStatus, int hardBit, int softBit, std::uint8_t MoveStatus, int moveBit,
                        bool& limitFault) {
    if (BitIsSet(axisStatus, std::uint8_t(hardBit))) {
        limitFault = true;
        return lamp::Red;
    }
    if (BitIsSet(axisStatus, std::uint8_t(softBit))) {
        limitFault = true;
        return lamp::Yellow;
    }
    return BitIsSet(MoveStatus, std::uint8_t(moveBit)) ? lamp::Green : lamp::Grey;
}

std::uint32_t FaultLamp(std::uint8_t axisStatus, int bit, bool& limitFault) {
    if (!BitIsSet(axisStatus, std::uint8_t(bit))) return lamp::DarkRed;
    limitFault = true;
    return lamp::Red;
}

}  // namespace

IndicatorColours ComputeIndicators(std::uint8_t PanStatus, std::uint8_t TiltStatus, std::uint8_t MoveStatus) {
    IndicatorColours c;
    // The lamp helpers only ever raise this shared flag. PTOLed, PDELed, TTOLed and TDELed raise
    // it as well as the limit lamps; DesLed, ExecLed and SLOverLed leave it alone.
    bool& f = c.LimitFaultFlag;
    auto set = [&c](Indicator i, std::uint32_t bgr) { c.bgr[std::size_t(i)] = bgr; };
    set(Indicator::CWLed, LimitLamp(PanStatus, 5, 7, MoveStatus, 3, f));
    set(Indicator::CCWLed, LimitLamp(PanStatus, 4, 6, MoveStatus, 2, f));
    set(Indicator::UpLed, LimitLamp(TiltStatus, 5, 7, MoveStatus, 1, f));
    set(Indicator::DownLed, LimitLamp(TiltStatus, 4, 6, MoveStatus, 0, f));
    set(Indicator::PTOLed, FaultLamp(PanStatus, 3, f));
    set(Indicator::PDELed, FaultLamp(PanStatus, 2, f));
    set(Indicator::TTOLed, FaultLamp(TiltStatus, 3, f));
    set(Indicator::TDELed, FaultLamp(TiltStatus, 2, f));
    set(Indicator::DesLed, BitIsSet(MoveStatus, 5) ? lamp::Yellow : lamp::Olive);
    set(Indicator::ExecLed, BitIsSet(MoveStatus, 6) ? lamp::Green : lamp::DarkGreen);
    set(Indicator::SLOverLed, BitIsSet(MoveStatus, 4) ? lamp::Red : lamp::DarkRed);
    return c;
}

QString ControllerCaption(std::uint8_t CameraConfig) {
    switch (CameraConfig) {
    case 0:
        return QStringLiteral("KVX-400");
    case 1:
        return QStringLiteral("KVX-100");
    default:
        return QStringLiteral("Unknown");
    }
}

}  // namespace kvx
