// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The app's network image cache: decoded images in a memory LRU bounded by count and bytes,
// the downloaded bytes of images that decode in a disk store (entries stale after 60 days, at
// most 1500 of them) and at most 10 downloads at once. Requests for the same image share one
// download. UI thread.

#include "http/http_client.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ostrel {

struct ImageRequest {
    QUrl url;
    HttpHeaders headers;
    // Names the entry instead of the address (images whose address changes).
    QString cacheKey;
    // Decode at this width and/or height, keeping the aspect; zero: not limited.
    int decodeWidth = 0;
    int decodeHeight = 0;

    QString key() const { return cacheKey.isEmpty() ? url.toString(QUrl::FullyEncoded) : cacheKey; }
};

struct ImageCacheLimits {
    int memoryImages = 400;
    qint64 memoryBytes = 96LL * 1024 * 1024;
    int diskObjects = 1500;
    std::chrono::hours diskMaxAge{24 * 60};
    int concurrentDownloads = 10;
    qint64 maxDownloadBytes = 16LL * 1024 * 1024;
};

class ImageCacheError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ImageCache {
public:
    // `folder` empty: memory only.
    ImageCache(HttpClient& http, QString folder, ImageCacheLimits limits = {}, const Clock& clock = Clock::system());
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The decoded image; throws HttpException or ImageCacheError (not an image).
    QCoro::Task<QImage> load(ImageRequest request);
    // From memory only, or a null image.
    QImage cached(const ImageRequest& request);

    void setLimits(const ImageCacheLimits& limits);
    const ImageCacheLimits& limits() const { return m_limits; }

    int memoryCount() const { return int(m_lru.size()); }
    qint64 memoryBytes() const { return m_bytes; }
    int downloadsRunning() const { return m_running; }
    int downloadsStarted() const { return m_downloadsStarted; }

private:
    struct MemoryEntry {
        QString key;
        QImage image;
        qint64 bytes;
    };
    class Download;
    class SlotWaiter;
    class SlotGuard;

    static QString memoryKey(const ImageRequest& request);
    void remember(const QString& key, const QImage& image);
    void trimMemory();
    // Joins the download of the request's image, or starts it; what it answers the waiters share.
    QCoro::Task<std::shared_ptr<Download>> sharedDownload(ImageRequest request);
    QCoro::Task<QByteArray> download(ImageRequest request);
    QCoro::Task<void> waitForSlot();
    void releaseSlot();
    QString diskPath(const QString& key) const;
    std::optional<QByteArray> readDisk(const QString& key) const;
    void removeDisk(const QString& key);
    void writeDisk(const QString& key, const QByteArray& bytes);
    // Reads the folder's entries into the index the first time it is needed.
    void indexDisk();
    void noteWritten(const QString& name, std::filesystem::file_time_type when);
    void forgetWritten(const QString& name);
    void trimDisk();

    HttpClient& m_http;
    QString m_folder;
    ImageCacheLimits m_limits;
    const Clock& m_clock;

    std::list<MemoryEntry> m_lru; // most recent first
    std::unordered_map<QString, std::list<MemoryEntry>::iterator> m_index;
    qint64 m_bytes = 0;

    // The disk entries by when each was written, oldest first: trimming to the count keeps no
    // directory listing, which would stall the frames for every image stored.
    bool m_diskIndexed = false;
    std::set<std::pair<std::filesystem::file_time_type, QString>> m_diskByAge;
    std::unordered_map<QString, std::filesystem::file_time_type> m_diskWritten;

    std::unordered_map<QString, std::shared_ptr<Download>> m_inFlight;
    int m_running = 0;
    int m_downloadsStarted = 0;
    std::list<std::shared_ptr<SlotWaiter>> m_waiting;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Decodes `bytes` at the requested size, keeping the aspect; a null image when they are not
// an image.
QImage decodeImage(const QByteArray& bytes, int decodeWidth, int decodeHeight);

} // namespace ostrel
