#pragma once
// Byte 0 of every payload in both directions. A request is answered, as a rule,
// by a reply carrying the same code; the moves 0x32..0x36 and 0x3A, like the poll,
// are answered by a status reply with the request's code.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kvx {

enum class CommandCode : std::uint8_t {
    CmdJogPoll = 0x31,
    CmdGotoPreset = 0x32,
    CmdMoveAbsolute = 0x33,
    CmdMoveDelta = 0x34,
    CmdMoveCenter = 0x35,
    CmdMoveHome = 0x36,
    CmdExecuteTour = 0x37,
    CmdMoveAbsoluteZF = 0x3A,
    CmdGetPreset = 0x40,
    CmdSavePreset = 0x41,
    CmdSaveCurrentPreset = 0x42,
    CmdAddZoomFocus = 0x43,
    CmdClearTour = 0x50,
    CmdReadTourEntry = 0x51,
    CmdAppendTourEntry = 0x52,
    CmdInsertTourEntry = 0x53,
    CmdDeleteTourEntry = 0x54,
    CmdReplaceTourEntry = 0x55,
    CmdTourCount = 0x56,
    CmdCameraComm = 0x60,
    CmdLensConfig = 0x61,
    CmdCameraTransmit = 0x62,
    CmdLegacyVideo = 0x63,
    CmdVideoConfig = 0x64,
    CmdCameraTimeout = 0x65,
    CmdAuxOutputs = 0x66,
    CmdAngleDisplay = 0x70,
    CmdNameDisplay = 0x71,
    CmdNameText = 0x75,
    CmdSetOffsets = 0x80,
    CmdSoftLimit = 0x81,
    CmdAlignCenter = 0x82,
    CmdAlignCoordinates = 0x83,
    CmdZeroOffsets = 0x84,
    CmdGetOffsets = 0x85,
    CmdRamps = 0x86,
    CmdGetCenter = 0x90,
    CmdSetCenter = 0x91,
    CmdRates = 0x92,
    CmdClearPresets = 0x94,
    CmdNormalReverse = 0x95,
    CmdCommTimeout = 0x96,
    CmdHeater = 0x97,
    CmdGetMaxSpeeds = 0x98,
    CmdSetMaxSpeeds = 0x99,
    CmdFirmwareRev = 0x9A,
    CmdAutoMaxSpeed = 0x9C,
    CmdInitEncoderAlign = 0x9D,
    CmdHomingCycle = 0x9E,
    CmdUnitId = 0x9F,
    CmdPanStepRates = 0xA1,
    CmdTiltStepRates = 0xA2,
    CmdEncoder = 0xA5,
};

constexpr std::uint8_t operator+(CommandCode c) { return static_cast<std::uint8_t>(c); }

// Byte 1 of a request with bit 7 set asks for the current setting.
inline constexpr std::uint8_t QueryFlag = 0x80;

struct CommandInfo {
    CommandCode code;
    std::string_view name;
    int requestLength;  // payload bytes, code included; 0 = never sent, -1 = varies
    bool hasDecoder;    // accepted in replies
};

// Every code of the catalogue, in code order.
const std::array<CommandInfo, 53>& CommandCatalogue();
std::optional<CommandInfo> FindCommand(std::uint8_t code);
// "CmdMoveAbsolute", or "" for a code outside the catalogue.
std::string_view CommandName(std::uint8_t code);

// The codes of the catalogue accepted in replies, in code order; only these can
// carry a decoder.
std::span<const std::uint8_t> DecodedReplyCodes();
bool HasDispatchEntry(std::uint8_t code);

}  // namespace kvx
