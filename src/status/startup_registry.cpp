/*
 * Keeps the fixed table of start-up steps and one handler slot for each row, tied together by
 * index. Features fill the slots by name, RequireComplete then turns a gap into an exception, and
 * Run awaits one step by its row number. The sequence itself is left to the caller, since Run does
 * not go on to the next row.
 */
#include "status/startup_registry.h"

#include <stdexcept>
#include <string>


namespace kvx {

namespace {

// A row's position is the index Run takes. Names must be unique: Register stops at the first
// match, so a second row of the same name could never be filled and RequireComplete would throw.
constexpr StartupStep kSteps[] = {
    {"QueryOffsets", "Offsets"},
    {"QuerySoftLimit(0)", "Limits"},
    {"QuerySoftLimit(1)", "Limits"},
    {"QuerySoftLimit(2)", "Limits"},
    {"QuerySoftLimit(3)", "Limits"},
    {"ReloadPresets", "Presets"},
    {"TourSel", "Tours"},
    {"GetCenBut", "Setup"},
    {"GetRateBut", "Setup"},
    {"GetPStepBut", "Setup"},
    {"GetTStepBut", "Setup"},
    {"GetCMaxBut", "Setup"},
    {"GetIMaxBut", "Setup"},
    {"GetTOBut", "Setup"},
    {"GetRevBut", "Setup"},
    {"GetHeatBut", "Setup"},
    {"RevBut", "Setup"},
    {"GetEncBut", "Setup"},
    {"GetLensBut", StartupRegistry::kCameraCaption},
    {"GetCamBut", StartupRegistry::kCameraCaption},
    {"GetCamTOBut", StartupRegistry::kCameraCaption},
    {"CmdVideoConfig", StartupRegistry::kCameraCaption},
    {"CmdAngleDisplay", StartupRegistry::kCameraCaption},
    {"CmdNameDisplay", StartupRegistry::kCameraCaption},
};

std::span<const StartupStep> Steps() { return kSteps; }

}  // namespace

std::span<const StartupStep> StartupRegistry::Table() { return kSteps; }

StartupRegistry::StartupRegistry() : handlers_(Steps().size()) {}

void StartupRegistry::Register(std::string_view name, Handler handler) {
    const auto t = Steps();
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].name != name) continue;
        // An empty std::function tests false, which marks a free slot.
        if (handlers_[i]) throw std::logic_error("start-up step registered twice: " + std::string(name));
        handlers_[i] = std::move(handler);
        return;
    }
    throw std::logic_error("no start-up step named " + std::string(name));
}

bool StartupRegistry::IsRegistered(std::string_view name) const {
    const auto t = Steps();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name) return bool(handlers_[i]);
    return false;
}

QStringList StartupRegistry::Unregistered() const {
    QStringList names;
    const auto t = Steps();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (!handlers_[i]) names << QString::fromLatin1(t[i].name.data(), qsizetype(t[i].name.size()));
    return names;
}

void StartupRegistry::RequireComplete() const {
    const QStringList missing = Unregistered();
    if (!missing.isEmpty())
        throw std::logic_error("start-up steps without a handler: " + missing.join(QStringLiteral(", ")).toStdString());
}

QCoro::Task<> StartupRegistry::Run(std::size_t index) const {
    // A coroutine lambda reads its captures from the closure in handlers_, so the registry must
    // outlive the awaited step.
    if (index < handlers_.size() && handlers_[index]) co_await handlers_[index]();
}

}  // namespace kvx
