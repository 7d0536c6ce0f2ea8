#pragma once

#include "state/state_container.h"

#include <QString>

#include <optional>

namespace ostrel {

// The id of the signed-in account's user; none when signed out. The account session sets it
// when it adopts or ends a session.
inline const ValueHolder<std::optional<QString>> signedInAccountId{"signedInAccountId", std::nullopt};

// The selected profile; choosing a profile sets it and signing out clears it.
inline const ValueHolder<std::optional<QString>> currentProfileId{"currentProfileId", std::nullopt};

} // namespace ostrel
