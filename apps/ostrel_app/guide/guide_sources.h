// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The guide list: which guides the app loads, in the user's order. A source's own guide (an
// Xtream panel's xmltv.php, or the guide address stored with an M3U source) and addresses the
// user added, derived from the stored links and the active sources.

#include "clock/clock.h"
#include "core/ostrel_l10n.h"
#include "model/guide_link.h"
#include "sources/source_record.h"
#include "state/state_container.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace ostrel {

// One guide to download and match.
struct GuideSource {
    QString guideId; // the link's id
    QUrl url;
    std::optional<QString> sourceId; // set for a source's own guide
    QString label;
    // The source's secrets are not read yet: `url` lacks them (the panel's xmltv.php without its
    // query, or empty) and is built again from the record, secrets read, before a download.
    bool secretsUnread = false;

    friend bool operator==(const GuideSource&, const GuideSource&) = default;
};
using GuideSourceList = QList<GuideSource>;

// The source's own guide address: its trimmed epgUrl when it has one (none when that does not
// parse, with no fallback), else for Xtream "<base>/xmltv.php?username=..&password=..".
// None while a secret it needs is not read (guideWaitsForSecrets).
std::optional<QUrl> sourceGuideUrl(const SourceRecord& source);
// Whether the source's own guide address needs a secret of the record not read yet.
bool guideWaitsForSecrets(const SourceRecord& source);

// The effective links: the stored ones still valid, then a new link for every eligible source
// not yet linked. With nothing stored, one link per eligible source.
std::vector<GuideLink> guideSourceList(SourceRecordList sources, const std::optional<std::vector<GuideLink>>& stored);

// The downloadable guides of the enabled links, in the links' order (the matching priority).
GuideSourceList guidesForSources(const std::vector<GuideLink>& links, const SourceRecordList& sources);

GuideLink newCustomGuideLink(QString id, std::optional<QString> label, QString url, bool enabled = true);
GuideLink newSourceGuideLink(QString sourceId, bool enabled = true);

// The add-a-guide dialog's submit: the new link, or none when the address is not a full http or
// https address (the dialog then shows guideAddressRefusedText).
std::optional<GuideLink> addGuideLink(const QString& address, const QString& name, Micros now);
QString guideAddressRefusedText(const OstrelL10n& l10n);

// ---- Holders ----------------------------------------------------------------------------

// The sources whose guides count: the demo source alone in demo mode, else the active ones.
QCoro::Task<SourceRecordList> buildGuideSourceRecords(Ref ref);
inline const FutureHolder<SourceRecordList> guideSourceRecords{"guideSourceRecords",
                                                               [](Ref& ref) { return buildGuideSourceRecords(ref); }};

QCoro::Task<std::vector<GuideLink>> buildEffectiveGuideLinks(Ref ref);
inline const FutureHolder<std::vector<GuideLink>> effectiveGuideLinks{
    "effectiveGuideLinks", [](Ref& ref) { return buildEffectiveGuideLinks(ref); }};

// Empty when there is no guide: every guide reader then answers empty.
QCoro::Task<GuideSourceList> buildGuideSources(Ref ref);
inline const FutureHolder<GuideSourceList> guideSourcesState{"guideSources",
                                                             [](Ref& ref) { return buildGuideSources(ref); }};

// The guides as they stand now, read from the stored sources and settings rather than from the
// holders, which may not have caught up with a write made a moment ago.
QCoro::Task<GuideSourceList> currentGuideSources(StateContainer* container);

} // namespace ostrel
