/*
 * Explains in one line why no window can be shown, at two moments. Before the application object
 * exists, NoDisplayLine() judges by the options and environment alone. While it is being
 * constructed, WatchWindowSystemStart() has Collect() installed as Qt's message handler, which
 * gathers the window system's messages and, on a fatal one, prints FailedDisplayLine() and ends
 * the process. WindowSystemStarted() must follow a successful construction to end that watch.
 */
#include "app/kvx400/display_check.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace kvx {

namespace {

// The closing words of all three messages; they begin with "or" because each message puts another
// remedy or the reason before them.
const char kOffscreen[] = "or run it without one with -platform offscreen (QT_QPA_PLATFORM=offscreen)";

QString EffectivePlatform(const QString& platform) {
    return platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platform;
}

// The display a platform connects to, as "DISPLAY=:0".
QString DisplayOf(const QString& platform) {
    const auto named = [](const char* variable) {
        const QString value = qEnvironmentVariable(variable);
        return value.isEmpty() ? QStringLiteral("%1 (not set)").arg(QLatin1String(variable))
                               : QStringLiteral("%1=%2").arg(QLatin1String(variable), value);
    };
    // Compared by prefix, since a platform name may carry a suffix or options, as in
    // "wayland-egl".
    if (platform.startsWith(QStringLiteral("wayland"))) return named("WAYLAND_DISPLAY");
    if (platform.startsWith(QStringLiteral("xcb"))) return named("DISPLAY");
    // With the platform left open, WAYLAND_DISPLAY is named only if it alone is set; with both or
    // neither set, DISPLAY is.
    return qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
               ? named("WAYLAND_DISPLAY")
               : named("DISPLAY");
}

// One line without its closing full stop, to go on in a sentence of ours.
QString TrimmedSentence(const QString& text) {
    // simplified() also turns line breaks into single spaces, so a message of several lines fits
    // into one.
    QString t = text.simplified();
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

// Kept at file level because a Qt message handler is a plain function that gets no user data.
QString gPlatform;
QStringList gMessages;
bool gWatching = false;

void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool qpa = context.category && QByteArray(context.category).startsWith("qt.qpa");
    // A fatal message is kept whatever its category, and before the line is built from gMessages,
    // so its reason is included.
    if (gWatching && (qpa || type == QtFatalMsg)) gMessages << message;
    if (gWatching && type == QtFatalMsg) {
        std::fputs(qPrintable(FailedDisplayLine(gPlatform, gMessages)), stderr);
        // _Exit() runs no destructors or exit handlers and need not flush streams, hence the
        // explicit flush. Returning instead would let Qt abort the program.
        std::fflush(stderr);
        std::_Exit(kNoDisplayExit);
    }
    if (gWatching && qpa) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

QString NoDisplayLine(const QString& platformOption, const QString& display) {
    const QString platform = EffectivePlatform(platformOption);
    const bool x11 = platform.startsWith(QStringLiteral("xcb"));
    const bool wayland = platform.startsWith(QStringLiteral("wayland"));
    if (!platform.isEmpty() && !x11 && !wayland) return {};
    // -display replaces DISPLAY only, so under Wayland the check of WAYLAND_DISPLAY still follows.
    if (!display.isEmpty() && !wayland) return {};
    // With no platform named, either variable is enough: WAYLAND_DISPLAY=wayland-0 alone counts as
    // a display.
    const bool missing = wayland ? qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                         : x11   ? qEnvironmentVariableIsEmpty("DISPLAY")
                                 : qEnvironmentVariableIsEmpty("DISPLAY") &&
                                     qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!missing) return {};
    const QString which = wayland ? QStringLiteral("WAYLAND_DISPLAY is not set")
                          : x11   ? QStringLiteral("DISPLAY is not set")
                                  : QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return QStringLiteral("kvx400: no display to show the window on: %1; start it in a desktop session, %2\n")
        .arg(which, QLatin1String(kOffscreen));
}

QString FailedDisplayLine(const QString& platformOption, const QStringList& qtMessages) {
    const QString platform = EffectivePlatform(platformOption);
    // Qt's words, on one line; its advice to reinstall the application is no use here.
    QStringList reasons;
    QString available;
    static const QRegularExpression availablePattern(QStringLiteral("Available platform plugins are: ([^\\n]*)"));
    for (const QString& m : qtMessages) {
        const auto found = availablePattern.match(m);
        // Matched before the skip below, since the plugin list may stand in the very message that
        // is left out, and on the raw text, where the line break ends the list.
        if (found.hasMatch()) available = TrimmedSentence(found.captured(1));
        if (m.startsWith(QStringLiteral("This application failed to start"))) continue;
        reasons << TrimmedSentence(m);
    }
    QString reason = reasons.join(QStringLiteral("; "));
    if (reason.isEmpty()) reason = QStringLiteral("no reason given");
    const bool pluginMissing = reason.contains(QStringLiteral("Could not find the Qt platform plugin"));
    if (pluginMissing) {
        // One arg() call with all values fills the places in a single pass, so a "%1" inside Qt's
        // own words stays as it is.
        return QStringLiteral("kvx400: no window system plugin \"%1\": %2%3; %4\n")
            .arg(platform, reason,
                 available.isEmpty() ? QString() : QStringLiteral(" (there are: %1)").arg(available),
                 QLatin1String(kOffscreen));
    }
    const QString name = platform.isEmpty() ? QStringLiteral("the desktop's") : platform;
    return QStringLiteral("kvx400: cannot open the display %1 with the %2 window system plugin: %3; check it, %4\n")
        .arg(DisplayOf(platform), name, reason, QLatin1String(kOffscreen));
}

void WatchWindowSystemStart(const QString& platform) {
    gPlatform = platform;
    gMessages.clear();
    gWatching = true;
    qInstallMessageHandler(Collect);
}

// Left uncalled, a later fatal error would be reported as a display failure. The null pointer
// brings back Qt's default handler, not one installed earlier.
void WindowSystemStarted() {
    gWatching = false;
    gMessages.clear();
    qInstallMessageHandler(nullptr);
}

}  // namespace kvx
