/*
 * Picks the password for the locked page from the environment or a built-in default, and compares
 * typed text with it.
 */
#include "fleet/factory_password.h"

#include <QtGlobal>

namespace kvx::setup {

QString FactoryPassword() {
    const QString configured = qEnvironmentVariable(kFactoryPasswordVariable);
    // An empty setting would unlock the page with an empty box.
    return configured.isEmpty() ? QStringLiteral("7281") : configured;
}

bool PasswordMatches(const QString& typed, const QString& password) {
    if (password.isEmpty()) return false;
    const QString a = typed.toCaseFolded();
    const QString b = password.toCaseFolded();
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    // The index wraps so that longer typed text stays inside b; the empty check above rules out a
    // zero divisor.
    for (qsizetype i = 0; i < a.size(); ++i) diff |= unsigned(a[i].unicode() ^ b[i % b.size()].unicode());
    return diff == 0;
}

}  // namespace kvx::setup
