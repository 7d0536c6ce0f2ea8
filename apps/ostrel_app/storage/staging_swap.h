// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/live_errors.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace ostrel {

// Staged rows of source X carry this source id until the swap gives them the real one, so no
// query of X sees them.
inline QString stagingSourceId(const QString& sourceId)
{
    return QStringLiteral("__ostrel_staging__:source:") + sourceId;
}

// Every staging source id sorts from the first bound (included) to the second (excluded).
inline QString stagingSourceIdLowerBound() { return QStringLiteral("__ostrel_staging__:"); }
inline QString stagingSourceIdUpperBound() { return QStringLiteral("__ostrel_staging__;"); }

// Staged rows carry this prefix in front of the entry's id.
inline QString stagingIdPrefix(const QString& sourceId)
{
    return QStringLiteral("__ostrel_staging__:id:") + sourceId + QLatin1Char(':');
}

// A producer hands its records to the batch writer any number of times, then returns.
template <typename Entry> using BatchWriter = std::function<QCoro::Task<void>(QList<Entry>)>;
template <typename Entry> using SwapProducer = std::function<QCoro::Task<void>(BatchWriter<Entry>)>;

} // namespace ostrel
