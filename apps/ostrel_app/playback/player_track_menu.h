// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "playback/engine/playback_engine.h"

#include <QList>
#include <QString>

#include <optional>

namespace ostrel {

// One row of the audio or subtitle menu; a divider row has no id.
struct PlayerTrackMenuEntry {
    QString id;
    QString label;
    bool selected = false;
    std::optional<QString> secondary;
    bool divider = false;

    friend bool operator==(const PlayerTrackMenuEntry&, const PlayerTrackMenuEntry&) = default;
};

// One entry per track, in list order: labelled by its title, else its language, else its id;
// the language under a title. With an "Off" label the menu starts with the entry "no" and, when
// tracks follow, a divider.
QList<PlayerTrackMenuEntry> trackMenuEntries(const QList<EngineTrack>& tracks, const QString& selectedId,
                                             const std::optional<QString>& offLabel = std::nullopt);

} // namespace ostrel
