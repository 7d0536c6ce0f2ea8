#pragma once

#include "state/state_container.h"

#include <QHash>
#include <QString>

namespace ostrel {

inline const QString kPlayerMainLeaseKind = QStringLiteral("player_main");

// Lease kind ("player_main") -> the source that kind is playing; a playback start sets its
// entry and its end removes it.
inline const ValueHolder<QHash<QString, QString>> activePlaybackSourceMap{"activePlaybackSourceMap", {}};

} // namespace ostrel
