// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// One guide's download and store: streamed and read in a background worker for http and https
// addresses, fetched whole and read as one document otherwise.

#include "clock/clock.h"
#include "guide/guide_sources.h"
#include "guide/guide_types.h"
#include "sources/in_flight_call.h"
#include "worker/worker.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <map>
#include <memory>

namespace ostrel {

class AppErrorReporter;
class GuideStore;

// Silence on the line, the connection and the response head each fail after this.
inline constexpr std::chrono::seconds kGuideNetworkTimeout{20};
// Raw bytes read of one guide at most; the reading itself keeps at most 500,000 programmes.
inline constexpr qint64 kGuideMaxDownloadBytes = qint64(1) << 30;
// A whole streamed download and its reading at most, whatever the server keeps sending: 1 GiB
// at 1.2 MB/s. It fails then with "EPG_DOWNLOAD_TIMEOUT" and the next guide's download begins.
inline constexpr std::chrono::minutes kGuideDownloadTimeLimit{15};

// Inside a worker: GET the address on a client of its own, read the body as it streams (a 20 s
// silence fails with "EPG_STREAM_STALL") and store the snapshot. A job its owner cancelled stops
// its download and stores nothing.
QCoro::Task<GuideReadOutcome> downloadAndParseXmltvStream(QString databasePath, QString address, QString guideId,
                                                          Micros fetchedAt, QString userAgent,
                                                          const WorkerContext<NoProgress>* job = nullptr);

// Downloads, reads and stores the guide, reports a truncated one and refreshes the store's
// caches of it. A failure leaves the stored snapshot as it was. A streamed download is given up
// after kGuideDownloadTimeLimit on the store's scheduler.
QCoro::Task<GuideReadOutcome> refreshGuideFromUrl(std::shared_ptr<GuideStore> store, AppErrorReporter* reporter,
                                                  QUrl address, QString guideId, Micros fetchedAt, QString userAgent);

// Logs and reports a guide cut at the programme or channel caps; counts of 0 clear the note.
void reportGuideTruncation(GuideStore& store, AppErrorReporter& reporter, const QString& guideId,
                           std::int64_t droppedCount, std::int64_t droppedChannelCount = 0);

// The store's downloads run one after another; a second download of the same guide joins the
// pending one.
class GuideDownloadQueue : public std::enable_shared_from_this<GuideDownloadQueue> {
public:
    QCoro::Task<void> download(std::shared_ptr<GuideStore> store, AppErrorReporter* reporter, GuideSource source,
                               Micros fetchedAt, QString userAgent);
    bool isPending(const QString& guideId) const { return m_pending.count(guideId) > 0; }

private:
    // Not a coroutine: the lifetime check would take its closure's copy for a reference parameter
    // of download().
    std::shared_ptr<InFlightCall<bool>> startDownload(std::shared_ptr<GuideStore> store, AppErrorReporter* reporter,
                                                      GuideSource source, Micros fetchedAt, QString userAgent);
    std::map<QString, std::shared_ptr<InFlightCall<bool>>> m_pending;
};

} // namespace ostrel
