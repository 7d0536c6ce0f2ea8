// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"
#include "model/catalog_entry.h"
#include "model/live_channel_entry.h"
#include "sources/source_fetch_options.h"
#include "sources/source_kind.h"
#include "sources/source_record.h"
#include "sources/source_validation_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ostrel {

// Which protocol a module speaks. Callers check it before a protocol operation: only the
// Xtream and M3U modules list live channels or import catalogues.
enum class SourceModuleClass { xtream, m3u, addon };

// What the add-source picker shows of a kind.
struct SourceKindDescriptor {
    SourceKind kind;
    QString title;
    QString description;
    QStringList capabilities;
};

// One kind of source behind the common interface. Modules keep no state beyond their HTTP
// client and may be called concurrently.
class SourceModule {
public:
    virtual ~SourceModule() = default;

    virtual SourceKindDescriptor descriptor() const = 0;
    virtual SourceModuleClass moduleClass() const = 0;
    SourceKind kind() const { return descriptor().kind; }

    // The live channels of one source; modules that list none fail with
    // "SOURCE_TYPE_UNSUPPORTED".
    virtual QCoro::Task<QList<LiveChannelEntry>> liveChannelList(SourceConfig config, SourceFetchOptions options);

    // Tests the source; never fails (a module that cannot test answers "SOURCE_TYPE_UNSUPPORTED").
    virtual QCoro::Task<SourceValidationResult> test(SourceConfig config, SourceFetchOptions options);

    using LiveBatchSink = std::function<QCoro::Task<void>(QList<LiveChannelEntry>)>;
    using EntryBatchSink = std::function<QCoro::Task<void>(QList<CatalogEntry>)>;
    using ProgressSink = std::function<void(double)>;

    // The source's live channels in awaited batches of 500; modules that import nothing fail
    // with "SOURCE_TYPE_UNSUPPORTED".
    virtual QCoro::Task<void> importLiveChannels(SourceConfig config, SourceFetchOptions options, LiveBatchSink onBatch,
                                                 ProgressSink onProgress);
    // The source's films, series and episodes in awaited batches of 500; answers how many of the
    // source's items gave no entry.
    virtual QCoro::Task<int> importOnDemand(SourceConfig config, SourceFetchOptions options, EntryBatchSink onBatch,
                                            ProgressSink onProgress, QString sourceId);
};

// What a source kind without a module, or a module that cannot do what was asked, fails with:
// a plain failure (not a source error) with the code and text "SOURCE_TYPE_UNSUPPORTED".
AppError unsupportedBySourceModule();

using SourceModuleList = std::vector<std::shared_ptr<SourceModule>>;
using SourceModulesByKind = std::map<SourceKind, std::shared_ptr<SourceModule>>;

// Each module under its own kind; a kind listed twice keeps the last.
SourceModulesByKind sourceModulesByKindOf(const SourceModuleList& modules);

// The module registered for the record's kind, or none.
std::shared_ptr<SourceModule> moduleForSourceRecord(const SourceModulesByKind& registry, const SourceRecord& record);

} // namespace ostrel
