#pragma once

#include <QString>

#include <exception>

namespace ostrel {

// Hands a session failure to the app error reporter under its operation label
// ("secure_storage_write_session", "auth_session_refused", ...). Never throws.
void reportSessionFailure(std::exception_ptr error, const QString& operation);

} // namespace ostrel
