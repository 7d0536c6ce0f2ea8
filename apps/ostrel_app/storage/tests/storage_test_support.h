// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/catalog_entry.h"
#include "model/live_channel_entry.h"
#include "sqlite/database.h"
#include "storage/staging_swap.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/wait_for.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <stdexcept>

#include "model/live_group_summary.h"

namespace ostrel {
inline void PrintTo(const LiveGroupSummary& g, std::ostream* os)
{
    *os << "{" << g.key.toStdString() << ", " << g.displayName.toStdString() << ", " << g.channelCount << ", "
        << g.adultChannelCount << "}";
}
} // namespace ostrel

namespace ostrel::test {

// Runs a task to completion (rethrowing its error; QCoro 0.8's own waitFor hangs on one).
template <typename T> T await(QCoro::Task<T>&& task)
{
    return test::waitFor(std::move(task), std::chrono::seconds(60));
}

LiveChannelEntry liveChannel(const QString& id, const QString& name, const QString& group,
                             std::optional<int> number = std::nullopt, bool adult = false,
                             const QString& sourceId = QStringLiteral("src"));

// An imported entry with its normalised texts filled in as the importers do.
CatalogEntry catalogEntry(const QString& id, MediaKind kind, const QString& title,
                          const QString& sourceId = QStringLiteral("src"));

template <typename Entry>
QCoro::Task<void> writeBatches(QList<QList<Entry>> batches, bool fail, BatchWriter<Entry> write)
{
    for (const auto& batch : batches) {
        QCoro::Task<void> written = write(batch);
        co_await std::move(written);
    }
    if (fail)
        throw std::runtime_error("download failed");
}

// Hands the batches over one after another; throws after them when failure is set. A free
// coroutine does the writing, so its frame owns the batches rather than the closure.
template <typename Entry> SwapProducer<Entry> producerOf(QList<QList<Entry>> batches, bool fail = false)
{
    return [batches, fail](BatchWriter<Entry> write) { return writeBatches(batches, fail, std::move(write)); };
}

// Column names of a table, in order.
QStringList columnsOf(Database& db, const QString& table);
QStringList indexesOf(Database& db, const QString& table);
QStringList triggersOf(Database& db, const QString& table);
// FTS5's own consistency check of an external-content index against its table.
bool ftsIndexIsConsistent(Database& db, const QString& ftsTable);

} // namespace ostrel::test
