// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_module.h"

namespace ostrel {

AppError unsupportedBySourceModule()
{
    return AppError(QStringLiteral("SOURCE_TYPE_UNSUPPORTED"), QStringLiteral("SOURCE_TYPE_UNSUPPORTED"));
}

QCoro::Task<QList<LiveChannelEntry>> SourceModule::liveChannelList(SourceConfig, SourceFetchOptions)
{
    throw unsupportedBySourceModule();
    co_return {};
}

QCoro::Task<SourceValidationResult> SourceModule::test(SourceConfig, SourceFetchOptions)
{
    SourceValidationResult result;
    result.ok = false;
    result.errorCode = QStringLiteral("SOURCE_TYPE_UNSUPPORTED");
    result.message = QStringLiteral("SOURCE_TYPE_UNSUPPORTED");
    co_return result;
}

QCoro::Task<void> SourceModule::importLiveChannels(SourceConfig, SourceFetchOptions, LiveBatchSink, ProgressSink)
{
    throw unsupportedBySourceModule();
    co_return;
}

QCoro::Task<int> SourceModule::importOnDemand(SourceConfig, SourceFetchOptions, EntryBatchSink, ProgressSink, QString)
{
    throw unsupportedBySourceModule();
    co_return 0;
}

SourceModulesByKind sourceModulesByKindOf(const SourceModuleList& modules)
{
    SourceModulesByKind byKind;
    for (const std::shared_ptr<SourceModule>& module : modules) {
        if (module)
            byKind[module->kind()] = module;
    }
    return byKind;
}

std::shared_ptr<SourceModule> moduleForSourceRecord(const SourceModulesByKind& registry, const SourceRecord& record)
{
    const auto it = registry.find(record.type);
    return it == registry.end() ? nullptr : it->second;
}

} // namespace ostrel
