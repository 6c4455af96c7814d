#include "status/startup_registry.h"

#include <stdexcept>
#include <string>

#include "codec/command_code.h"
#include "link/link.h"

namespace kvx {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<StartupStep> BuildTable() {
    std::vector<StartupStep> t;
    t.push_back({"QueryOffsets", "Offsets", {{+CommandCode::CmdGetOffsets}}});
    for (std::uint8_t i = 0; i < 4; ++i) {
        static const char* const names[] = {"QuerySoftLimit(0)", "QuerySoftLimit(1)", "QuerySoftLimit(2)",
                                            "QuerySoftLimit(3)"};
        t.push_back({names[i], "Limits", {{0x81, std::uint8_t(0x80 | i)}}});
    }
    std::vector<Bytes> presets;
    for (std::uint8_t n = 0; n < 32; ++n) presets.push_back({0x40, n});
    t.push_back({"ReloadPresets", "Presets", presets, true});
    t.push_back({"TourSel", "Tours", {{0x56, 0x00}}, true});
    const std::pair<std::string_view, Bytes> setup[] = {
        {"GetCenBut", {0x90}},
        {"GetRateBut", {0x92, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"GetPStepBut", {0xA1, 0x80, 0, 0, 0, 0}},
        {"GetTStepBut", {0xA2, 0x80, 0, 0, 0, 0}},
        {"GetCMaxBut", {0x9C, 0x80, 0, 0}},
        {"GetIMaxBut", {0x9C, 0xC0, 0, 0}},
        {"GetTOBut", {0x96, 0x80}},
        {"GetRevBut", {0x95, 0x80}},
        {"GetHeatBut", {0x97, 0x80}},
        {"RevBut", {0x9A}},
        {"GetEncBut", {0xA5, 0x80, 0, 0, 0, 0}},
    };
    for (const auto& [name, request] : setup) t.push_back({name, "Setup", {request}});
    const std::pair<std::string_view, Bytes> camera[] = {
        {"GetLensBut", {0x61, 0x80, 0, 0, 0, 0, 0}},
        {"GetCamBut", {0x60, 0x80, 0x00}},
        {"GetCamTOBut", {0x65, 0x80, 0x00}},
        {"CmdVideoConfig", {0x64, 0x80, 0x00}},
        {"CmdAngleDisplay", {0x70, 0x80}},
        {"CmdNameDisplay", {0x71, 0x80}},
    };
    for (const auto& [name, request] : camera) t.push_back({name, StartupRegistry::kCameraCaption, {request}});
    return t;
}

const std::vector<StartupStep>& Steps() {
    static const std::vector<StartupStep> table = BuildTable();
    return table;
}

// Parameters by value: the coroutine's frame owns its requests.
QCoro::Task<> SendDefaults(Link& link, std::vector<Bytes> requests, bool waitsForReplies) {
    if (!waitsForReplies) {
        for (auto& r : requests) co_await link.SendCommand(std::move(r));
        co_return;
    }
    auto hold = link.HoldBusy();
    for (auto& r : requests) {
        const bool sent = co_await link.SendPacket(std::move(r));
        if (!sent) co_return;
        co_await link.ReplyWait();
    }
}

}  // namespace

std::span<const StartupStep> StartupRegistry::Table() { return Steps(); }

StartupRegistry::StartupRegistry() : handlers_(Steps().size()) {}

void StartupRegistry::Register(std::string_view name, Handler handler) {
    const auto& t = Steps();
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].name != name) continue;
        if (handlers_[i]) throw std::logic_error("start-up step registered twice: " + std::string(name));
        handlers_[i] = std::move(handler);
        return;
    }
    throw std::logic_error("no start-up step named " + std::string(name));
}

bool StartupRegistry::IsRegistered(std::string_view name) const {
    const auto& t = Steps();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name) return bool(handlers_[i]);
    return false;
}

QStringList StartupRegistry::Unregistered() const {
    QStringList names;
    const auto& t = Steps();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (!handlers_[i]) names << QString::fromLatin1(t[i].name.data(), qsizetype(t[i].name.size()));
    return names;
}

QCoro::Task<> StartupRegistry::Run(std::size_t index, Link& link) const {
    if (handlers_[index]) {
        co_await handlers_[index]();
        co_return;
    }
    const StartupStep& step = Steps()[index];
    co_await SendDefaults(link, step.requests, step.waitsForReplies);
}

}  // namespace kvx
