// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/no_stream_reason.h"

#include <QUrl>

#include <algorithm>

namespace ostrel {

// Turns the state of the active sources into an explanation for an empty search result.
// isSourceUnusable judges one record, noStreamReasonFor applies it to the whole list along with
// the indexing and playlist checks, and buildNoStreamState fills the panel's texts and action from
// the reason that comes out. Health text is compared after trimming and lower-casing, so " Down "
// counts as down, and an unrecognised health value leaves the decision to the index state.
bool isSourceUnusable(const SourceRecord& source)
{
    const QString health = source.health.trimmed().toLower();
    if (health == u"unhealthy" || health == u"error" || health == u"down")
        return true;
    return source.indexState == SourceIndexState::empty || source.indexState == SourceIndexState::error;
}

// The checks run from the most specific explanation to the most general and the first that holds
// wins, so their order is part of the result.
NoStreamReason noStreamReasonFor(const SourceRecordList& activeSources)
{
    // This must come first: all_of is true for an empty list, so having no sources would otherwise
    // be reported as all of them being unhealthy.
    if (activeSources.isEmpty())
        return NoStreamReason::noMatch;
    // One indexing source is enough, even if the others are unusable, since its results may still
    // come. Idle counts like syncing, and only the Xtream and M3U types are looked at.
    const bool indexing = std::any_of(activeSources.begin(), activeSources.end(), [](const SourceRecord& source) {
        return (source.type.isXtream() || source.type.isM3u()) &&
               (source.indexState == SourceIndexState::syncing || source.indexState == SourceIndexState::idle);
    });
    if (indexing)
        return NoStreamReason::sourceIndexing;
    // A single usable source prevents this reason. It is tested before the playlist check, so a
    // lone M3U playlist whose index failed is reported as unhealthy rather than as a title
    // mismatch.
    if (std::all_of(activeSources.begin(), activeSources.end(), isSourceUnusable))
        return NoStreamReason::sourceUnhealthy;
    if (std::all_of(activeSources.begin(), activeSources.end(),
                    [](const SourceRecord& source) { return source.type.isM3u(); }))
        return NoStreamReason::noMatchM3uOnly;
    return NoStreamReason::noMatch;
}

NoStreamState buildNoStreamState(const OstrelL10n& l10n, const SourceRecordList& activeSources)
{
    NoStreamState state;
    // The reason is worked out from the same list that supplies the name and count below, so text
    // and reason agree.
    state.reason = noStreamReasonFor(activeSources);
    switch (state.reason) {
    case NoStreamReason::sourceIndexing:
        state.tone = QStringLiteral("warning");
        state.icon = QStringLiteral("icon.sync");
        state.title =
            l10n.text(QStringLiteral("Indexing your source…"), QStringLiteral("Indexation de ta source en cours…"));
        state.message = l10n.text(
            QStringLiteral("Your source is still building its index. Try again in a moment."),
            QStringLiteral("Ta source est encore en train de construire son index. Réessaie dans un instant."));
        state.actionLabel = l10n.text(QStringLiteral("Retry"), QStringLiteral("Réessayer"));
        // No location is set in this case; an empty one is what marks the action as a new search.
        state.actionKey = QStringLiteral("discovery:retry-indexing");
        break;
    case NoStreamReason::sourceUnhealthy:
        state.tone = QStringLiteral("error");
        state.icon = QStringLiteral("icon.warning");
        state.title = l10n.text(QStringLiteral("Your source doesn't seem to be working"),
                                QStringLiteral("Ta source ne semble pas fonctionner"));
        // With one source the panel can name it and lead straight to its settings page; with
        // several it gives a count and leads to the list.
        if (activeSources.size() == 1) {
            const QString name = activeSources.first().name;
            state.message = l10n.text(
                QStringLiteral("\"") + name +
                    QStringLiteral("\" has no usable content right now, or ran into an error."),
                QStringLiteral("« ") + name +
                    QStringLiteral(" » n'a pas de contenu utilisable pour le moment, ou a rencontré une erreur."));
            // The id goes in as one path segment, whatever it holds.
            state.actionLocation = QStringLiteral("/settings/sources/") +
                                   QString::fromUtf8(QUrl::toPercentEncoding(activeSources.first().id));
        } else {
            // The count is at least 2 here, because an empty list gives noMatch and never reaches
            // this case.
            const QString count = QString::number(activeSources.size());
            state.message = l10n.text(QStringLiteral("None of your ") + count +
                                          QStringLiteral(" active sources currently have usable content."),
                                      QStringLiteral("Aucune de tes ") + count +
                                          QStringLiteral(" sources actives n'a de contenu utilisable pour le moment."));
            state.actionLocation = QStringLiteral("/settings/sources");
        }
        state.actionLabel = l10n.text(QStringLiteral("Check source"), QStringLiteral("Vérifier la source"));
        state.actionKey = QStringLiteral("discovery:check-source");
        break;
    // Both reasons share tone, icon and texts and leave the action fields empty; only the note
    // below tells them apart.
    case NoStreamReason::noMatchM3uOnly:
    case NoStreamReason::noMatch:
        state.tone = QStringLiteral("neutral");
        state.icon = QStringLiteral("icon.search");
        state.title = l10n.text(QStringLiteral("No stream found"), QStringLiteral("Aucun flux trouvé"));
        state.message =
            l10n.text(QStringLiteral("No result currently matches in the configured sources."),
                      QStringLiteral("Aucun résultat ne correspond pour le moment dans les sources configurées."));
        if (state.reason == NoStreamReason::noMatchM3uOnly)
            state.note =
                l10n.text(QStringLiteral("M3U playlists rely on title matching, which can fail for some content."),
                          QStringLiteral("Les playlists M3U reposent sur la correspondance de titres, qui peut échouer "
                                         "sur certains contenus."));
        break;
    }
    return state;
}

} // namespace ostrel
