// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/catalog_entry.h"
#include "storage/staging_swap.h"
#include "title_generator.h"

#include <QDateTime>
#include <QList>

#include <algorithm>
#include <functional>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

namespace ostrel::bench {

// Row `i` of a generated source, from the run's title generator and its start time.
using EntryMaker = std::function<CatalogEntry(TitleGenerator& titles, int i, const QDateTime& now)>;

// Made 500 at a time as the swap asks, so millions of rows never sit in memory together.
inline QCoro::Task<void> writeGeneratedEntries(int count, unsigned seed, EntryMaker make,
                                               BatchWriter<CatalogEntry> write)
{
    TitleGenerator titles(seed);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int from = 0; from < count; from += 500) {
        QList<CatalogEntry> batch;
        for (int i = from; i < std::min(count, from + 500); ++i)
            batch.append(make(titles, i, now));
        QCoro::Task<void> written = write(std::move(batch));
        co_await std::move(written);
    }
}

// A source of `count` generated rows for a search index swap.
inline SwapProducer<CatalogEntry> generatedEntries(int count, unsigned seed, EntryMaker make)
{
    return [count, seed, make = std::move(make)](BatchWriter<CatalogEntry> write) {
        return writeGeneratedEntries(count, seed, make, std::move(write));
    };
}

} // namespace ostrel::bench
