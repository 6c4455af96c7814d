#pragma once
// The start-up reads after the unit has answered, in their fixed order: each step
// has a name (the query button or operation that owns it) and the progress caption
// it is shown under. A feature registers the handler for the names it owns:
//   startup.Register("GetCenBut", [this]() -> QCoro::Task<> { co_await ...; });
// A name nobody has registered sends its default request frames with the command
// pattern (or waits for each reply, where its owner would), so the sequence has
// its full shape on the wire whichever features exist.

#include <QStringList>

#include <QCoroTask>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace kvx {

class Link;

struct StartupStep {
    std::string_view name;
    std::string_view caption;  // Label2(1) while the step runs
    std::vector<std::vector<std::uint8_t>> requests;  // sent when nobody registered the name
    bool waitsForReplies = false;  // the default holds the poll off and awaits each reply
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

    // Runs step `index`: its handler, or its default requests.
    QCoro::Task<> Run(std::size_t index, Link& link) const;

private:
    std::vector<Handler> handlers_;
};

}  // namespace kvx
