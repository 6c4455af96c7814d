/*
 * Answers lookups by command code from one constant table holding the name, request length and
 * reply flag of each code. A second table, with just the codes accepted in replies, is derived
 * from the first at compile time, so the two cannot drift apart. Lookups by code scan the
 * catalogue from the front, while the reply check scans the derived table. Nothing here changes at
 * run time, so there is no set-up call to make first.
 */
#include "codec/command_code.h"

#include <algorithm>

namespace kvx {

namespace {
using C = CommandCode;
// The array size is written by hand: a row too many fails to compile, but a row too few leaves a
// zeroed entry that FindCommand(0) would match. Change the size here, in CommandCatalogue() and in
// the header together, and keep rows in code order.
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

// Counted first because an array's size must be a constant before it can be filled. Five of the 53
// rows have no decoder, which gives 48.
constexpr std::size_t kDecodedCount = [] {
    std::size_t n = 0;
    for (const auto& c : kCatalogue) n += c.hasDecoder ? 1 : 0;
    return n;
}();

// Uses the same hasDecoder test as the count, so n ends exactly at the array's size; catalogue
// order carries over.
constexpr std::array<std::uint8_t, kDecodedCount> kDecodedCodes = [] {
    std::array<std::uint8_t, kDecodedCount> codes{};
    std::size_t n = 0;
    for (const auto& c : kCatalogue)
        if (c.hasDecoder) codes[n++] = +c.code;
    return codes;
}();
}  // namespace

const std::array<CommandInfo, 53>& CommandCatalogue() { return kCatalogue; }

// Returns a copy of the row, or nullopt for a code outside the catalogue.
std::optional<CommandInfo> FindCommand(std::uint8_t code) {
    for (const auto& c : kCatalogue)
        if (+c.code == code) return c;
    return std::nullopt;
}

std::string_view CommandName(std::uint8_t code) {
    // The optional dies on return, but the name views a string literal, so the result stays valid.
    auto c = FindCommand(code);
    return c ? c->name : std::string_view{};
}

std::span<const std::uint8_t> DecodedReplyCodes() { return kDecodedCodes; }

// Being in the catalogue is not enough: 0x53 has a row but gives false here.
bool HasDispatchEntry(std::uint8_t code) {
    return std::find(kDecodedCodes.begin(), kDecodedCodes.end(), code) != kDecodedCodes.end();
}

}  // namespace kvx
