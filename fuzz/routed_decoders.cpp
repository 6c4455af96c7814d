/*
 * Constructs the main window over the given port, device map and silent messages.
 */
#include "routed_decoders.h"

namespace kvx::fuzz {

RoutedDecoders::RoutedDecoders(SerialPort& port, const QString& settingsPath)
    : window_(std::make_unique<MainWindow>(port, devices_, messages_, settingsPath)) {}

}  // namespace kvx::fuzz
