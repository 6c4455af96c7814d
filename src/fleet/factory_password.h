#pragma once
// The password that unlocks the "Factory" page. It is a setting: the
// environment variable KVX400_FACTORY_PASSWORD replaces the default when it is
// set and not empty. It is never logged or shown.

#include <QString>

namespace kvx::setup {

inline constexpr const char* kFactoryPasswordVariable = "KVX400_FACTORY_PASSWORD";

// The password in force: the environment's, else the default.
QString FactoryPassword();

// Letter case is ignored and nothing is trimmed. The time taken depends only on
// the length of what was typed, not on where it differs from the password.
bool PasswordMatches(const QString& typed, const QString& password);

}  // namespace kvx::setup
