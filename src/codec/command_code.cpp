#include "codec/command_code.h"

#include <algorithm>

namespace kvx {

namespace {
using C = CommandCode;
constexpr std::array<CommandInfo, 53> kCatalogue{{
    {C::CmdJogPoll, "CmdJogPoll", 8, true},
    {C::CmdGotoPreset, "CmdGotoPreset", 2, true},
    {C::CmdMoveAbsolute, "CmdMoveAbsolute", 7, true},
    {C::CmdMoveDelta, "CmdMoveDelta", 7, true},
    {C::CmdMoveCenter, "CmdMoveCenter", 1, true},
    {C::CmdMoveHome, "CmdMoveHome", 1, true},
    {C::CmdExecuteTour, "CmdExecuteTour", 2, true},
    {C::CmdMoveAbsoluteZF, "CmdMoveAbsoluteZF", 11, true},
    {C::CmdGetPreset, "CmdGetPreset", 2, true},
    {C::CmdSavePreset, "CmdSavePreset", 8, true},
    {C::CmdSaveCurrentPreset, "CmdSaveCurrentPreset", 2, true},
    {C::CmdAddZoomFocus, "CmdAddZoomFocus", 2, true},
    {C::CmdClearTour, "CmdClearTour", 2, true},
    {C::CmdReadTourEntry, "CmdReadTourEntry", 3, true},
    {C::CmdAppendTourEntry, "CmdAppendTourEntry", 4, true},
    {C::CmdInsertTourEntry, "CmdInsertTourEntry", 5, false},
    {C::CmdDeleteTourEntry, "CmdDeleteTourEntry", 3, false},
    {C::CmdReplaceTourEntry, "CmdReplaceTourEntry", 5, true},
    {C::CmdTourCount, "CmdTourCount", 2, true},
    {C::CmdCameraComm, "CmdCameraComm", 3, true},
    {C::CmdLensConfig, "CmdLensConfig", 7, true},
    {C::CmdCameraTransmit, "CmdCameraTransmit", -1, false},
    {C::CmdLegacyVideo, "CmdLegacyVideo", 2, true},
    {C::CmdVideoConfig, "CmdVideoConfig", 3, true},
    {C::CmdCameraTimeout, "CmdCameraTimeout", 3, true},
    {C::CmdAuxOutputs, "CmdAuxOutputs", 2, true},
    {C::CmdAngleDisplay, "CmdAngleDisplay", 2, true},
    {C::CmdNameDisplay, "CmdNameDisplay", 2, true},
    {C::CmdNameText, "CmdNameText", 13, false},
    {C::CmdSetOffsets, "CmdSetOffsets", 7, true},
    {C::CmdSoftLimit, "CmdSoftLimit", 2, true},
    {C::CmdAlignCenter, "CmdAlignCenter", 1, true},
    {C::CmdAlignCoordinates, "CmdAlignCoordinates", 7, true},
    {C::CmdZeroOffsets, "CmdZeroOffsets", 1, true},
    {C::CmdGetOffsets, "CmdGetOffsets", 1, true},
    {C::CmdRamps, "CmdRamps", 0, true},
    {C::CmdGetCenter, "CmdGetCenter", 1, true},
    {C::CmdSetCenter, "CmdSetCenter", 1, true},
    {C::CmdRates, "CmdRates", 9, true},
    {C::CmdClearPresets, "CmdClearPresets", 1, false},
    {C::CmdNormalReverse, "CmdNormalReverse", 2, true},
    {C::CmdCommTimeout, "CmdCommTimeout", 2, true},
    {C::CmdHeater, "CmdHeater", 2, true},
    {C::CmdGetMaxSpeeds, "CmdGetMaxSpeeds", 0, true},
    {C::CmdSetMaxSpeeds, "CmdSetMaxSpeeds", 0, true},
    {C::CmdFirmwareRev, "CmdFirmwareRev", 1, true},
    {C::CmdAutoMaxSpeed, "CmdAutoMaxSpeed", 4, true},
    {C::CmdInitEncoderAlign, "CmdInitEncoderAlign", 1, true},
    {C::CmdHomingCycle, "CmdHomingCycle", 1, true},
    {C::CmdUnitId, "CmdUnitId", 2, true},
    {C::CmdPanStepRates, "CmdPanStepRates", 6, true},
    {C::CmdTiltStepRates, "CmdTiltStepRates", 6, true},
    {C::CmdEncoder, "CmdEncoder", 6, true},
}};

constexpr std::array<std::uint8_t, 48> kDispatchOrder{
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x3A, 0x40, 0x41, 0x42, 0x43, 0x50, 0x51, 0x52, 0x55, 0x56,
    0x37, 0x92, 0x98, 0x99, 0x80, 0x82, 0x83, 0x84, 0x85, 0x81, 0x86, 0x90, 0x91, 0x95, 0x96, 0x9A,
    0x9C, 0x9D, 0x9E, 0x60, 0x61, 0x63, 0x64, 0x65, 0x66, 0x70, 0x71, 0x97, 0x9F, 0xA1, 0xA2, 0xA5,
};
}  // namespace

const std::array<CommandInfo, 53>& CommandCatalogue() { return kCatalogue; }

std::optional<CommandInfo> FindCommand(std::uint8_t code) {
    for (const auto& c : kCatalogue)
        if (+c.code == code) return c;
    return std::nullopt;
}

std::string_view CommandName(std::uint8_t code) {
    auto c = FindCommand(code);
    return c ? c->name : std::string_view{};
}

const std::array<std::uint8_t, 48>& DispatchOrder() { return kDispatchOrder; }

bool HasDispatchEntry(std::uint8_t code) {
    return std::find(kDispatchOrder.begin(), kDispatchOrder.end(), code) != kDispatchOrder.end();
}

}  // namespace kvx
