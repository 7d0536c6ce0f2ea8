// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "addons/addons_enums.h"
#include "core/ostrel_l10n.h"
#include "sources/source_record.h"

#include <QString>

namespace ostrel {

// A source that cannot offer a stream now: its health says it is down, or its index is empty
// or failed.
bool isSourceUnusable(const SourceRecord& source);

// Why a search that ended found nothing, from the active sources: a panel or playlist still
// indexing first, then every source unusable, then playlists alone (their matching goes by
// title), else no match.
NoStreamReason noStreamReasonFor(const SourceRecordList& activeSources);

// The panel "Where to watch" shows when a search ended with nothing: a state of section size
// whose one action either runs the search again or opens a location.
struct NoStreamState {
    NoStreamReason reason = NoStreamReason::noMatch;
    QString tone;
    QString icon;
    QString title;
    QString message;
    QString note;
    QString actionLabel;
    QString actionKey;
    // Where the action leads; empty when it runs the search again (or there is no action).
    QString actionLocation;
};

NoStreamState buildNoStreamState(const OstrelL10n& l10n, const SourceRecordList& activeSources);

} // namespace ostrel
