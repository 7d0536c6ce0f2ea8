// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"

#include <QString>

namespace ostrel {

// A live import produced no channel while the source still has some: the old channels stay.
class EmptyLiveIndexReplaceException : public AppError {
public:
    EmptyLiveIndexReplaceException(QString sourceId, qint64 existingCount)
        : AppError(QStringLiteral("LIVE_INDEX_WOULD_EMPTY"),
                   QStringLiteral("refused to replace %1 existing channels of source \"%2\" with an empty live index.")
                       .arg(existingCount)
                       .arg(sourceId),
                   QStringLiteral("EmptyLiveIndexReplaceException: refused to replace %1 existing channels of source "
                                  "\"%2\" with an empty live index.")
                       .arg(existingCount)
                       .arg(sourceId)
                       .toStdString())
        , m_sourceId(std::move(sourceId))
        , m_existingCount(existingCount)
    {
    }
    const QString& sourceId() const { return m_sourceId; }
    qint64 existingCount() const { return m_existingCount; }

private:
    QString m_sourceId;
    qint64 m_existingCount;
};

} // namespace ostrel
