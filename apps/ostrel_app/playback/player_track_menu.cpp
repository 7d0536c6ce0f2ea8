// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_track_menu.h"

namespace ostrel {

// Turns a track list into menu rows in one pass; a row is marked when its id equals the given one,
// so an id that matches nothing leaves the menu without a mark.
QList<PlayerTrackMenuEntry> trackMenuEntries(const QList<EngineTrack>& tracks, const QString& selectedId,
                                             const std::optional<QString>& offLabel)
{
    QList<PlayerTrackMenuEntry> entries;
    if (offLabel) {
        entries.append({QStringLiteral("no"), *offLabel, selectedId == QLatin1String("no"), std::nullopt, false});
        if (!tracks.isEmpty())
            entries.append({QString(), QString(), false, std::nullopt, true});
    }
    for (const EngineTrack& track : tracks) {
        const QString title = track.title.value_or(QString());
        const QString language = track.language.value_or(QString());
        PlayerTrackMenuEntry entry;
        entry.id = track.id;
        // An empty title or language counts as absent: title "" with language "fr" gives the label
        // "fr" and no second line.
        entry.label = !title.isEmpty() ? title : !language.isEmpty() ? language : track.id;
        entry.selected = track.id == selectedId;
        if (!title.isEmpty() && !language.isEmpty())
            entry.secondary = language;
        entries.append(entry);
    }
    return entries;
}

} // namespace ostrel
