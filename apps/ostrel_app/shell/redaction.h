#pragma once

#include <QString>

namespace ostrel {

// Removes credentials (address user info and panel path segments, tokens, credential pairs)
// from a local log line or a user-visible error detail; hosts and paths stay readable.
QString redactSecrets(const QString& text);

} // namespace ostrel
