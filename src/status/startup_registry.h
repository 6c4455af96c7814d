#pragma once
// The start-up reads after the unit has answered, in their fixed order: each step
// has a name (the query button or operation that owns it) and the progress caption
// it is shown under. A feature registers the handler for the names it owns:
//   startup.Register("GetCenBut", [this]() -> QCoro::Task<> { co_await ...; });
// The composition root calls RequireComplete() once every feature is built, so
// a step nobody owns is found at start, not by a unit that was never read.

#include <QStringList>

#include <QCoroTask>

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace kvx {

struct StartupStep {
    std::string_view name;
    std::string_view caption;  // Label2(1) while the step runs
};

class StartupRegistry {
public:
    using Handler = std::function<QCoro::Task<>()>;

    // The steps in the order they run.
    static std::span<const StartupStep> Table();
    static constexpr std::string_view kCameraCaption = "Camera";

    StartupRegistry();

    // Throws std::logic_error for a name that is not in the table or is already
    // registered: both are programming errors.
    void Register(std::string_view name, Handler handler);
    bool IsRegistered(std::string_view name) const;
    QStringList Unregistered() const;
    // Throws std::logic_error naming every step without a handler.
    void RequireComplete() const;

    // Runs step `index`'s handler; a step without one (a test that builds a
    // few features) does nothing.
    QCoro::Task<> Run(std::size_t index) const;

private:
    std::vector<Handler> handlers_;
};

}  // namespace kvx
