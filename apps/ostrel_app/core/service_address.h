// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

#include <optional>

namespace ostrel {

// A service address given at start-up in place of the built-in one (a local makers' server to
// try the app against): "https://host[:port]", or "http://" only to this machine (127.0.0.1,
// [::1], localhost), so that tokens never cross a network in the clear. Answers the address
// without a trailing "/", or none for an empty or refused value.
std::optional<QString> acceptedServiceAddress(const QString& text);

// acceptedServiceAddress of an environment variable; a refused value is logged and ignored.
std::optional<QString> serviceAddressFromEnvironment(const char* variable);

} // namespace ostrel
