/*
 * Declares the two link logging categories for qCInfo and its kin.
 */
#pragma once
#include <QLoggingCategory>

namespace kvx {
Q_DECLARE_LOGGING_CATEGORY(lcLink)
Q_DECLARE_LOGGING_CATEGORY(lcLinkFrames)
}  // namespace kvx
