#pragma once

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
template <typename Entry>
using BatchWriter = std::function<QCoro::Task<void>(QList<Entry>)>;
template <typename Entry>
using SwapProducer = std::function<QCoro::Task<void>(BatchWriter<Entry>)>;

// A live import produced no channel while the source still has some: the old channels stay.
class LiveIndexWouldEmptyException : public std::runtime_error {
public:
    LiveIndexWouldEmptyException(QString sourceId, qint64 existingCount)
        : std::runtime_error(QStringLiteral("EmptyLiveIndexReplaceException: refused to replace %1 existing "
                                            "channels of source \"%2\" with an empty live index.")
                                 .arg(existingCount)
                                 .arg(sourceId)
                                 .toStdString()),
          m_sourceId(std::move(sourceId)), m_existingCount(existingCount)
    {
    }
    const QString& sourceId() const { return m_sourceId; }
    qint64 existingCount() const { return m_existingCount; }

private:
    QString m_sourceId;
    qint64 m_existingCount;
};

// The live screens know this error by this name.
using EmptyLiveIndexReplaceException = LiveIndexWouldEmptyException;

} // namespace ostrel
