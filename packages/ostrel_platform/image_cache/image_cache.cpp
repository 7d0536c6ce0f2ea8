// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "image_cache/image_cache.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace ostrel {

// One download that every request for the same image waits on.
class ImageCache::Download : public QObject {
    Q_OBJECT
public:
    // True before finished is emitted, on success and failure alike. A joiner that finds it set
    // must not wait, since the signal does not come twice.
    bool done = false;
    QByteArray bytes;
    // Null after a success; otherwise each request that shares the download rethrows it.
    std::exception_ptr error;
    // Set by the first waiter whose decode succeeded, which wrote the bytes to disk.
    bool stored = false;
signals:
    void finished();
};

// A request waiting for one of the download slots.
class ImageCache::SlotWaiter : public QObject {
    Q_OBJECT
signals:
    void granted();
};

// Gives the download slot back however the download ends, unless the cache is gone by then.
class ImageCache::SlotGuard {
public:
    SlotGuard(ImageCache* cache, std::shared_ptr<bool> alive)
        : m_cache(cache)
        , m_alive(std::move(alive))
    {
    }
    // A copy would give the same slot back twice.
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;
    ~SlotGuard()
    {
        if (*m_alive)
            m_cache->releaseSlot();
    }

private:
    ImageCache* m_cache;
    std::shared_ptr<bool> m_alive;
};

QImage decodeImage(const QByteArray& bytes, int decodeWidth, int decodeHeight)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid() && (decodeWidth > 0 || decodeHeight > 0)) {
        // For a 400x600 file, width 200 gives 0.5 and so 200x300. Width 200 with height 150 takes
        // the smaller of 0.5 and 0.25, giving 100x150, so both bounds hold. A side that rounds to
        // zero becomes 1.
        double factor = 1;
        if (decodeWidth > 0 && decodeHeight > 0)
            factor = std::min(double(decodeWidth) / natural.width(), double(decodeHeight) / natural.height());
        else if (decodeWidth > 0)
            factor = double(decodeWidth) / natural.width();
        else
            factor = double(decodeHeight) / natural.height();
        // Never larger than the file itself.
        if (factor < 1)
            reader.setScaledSize(QSize(std::max(1, int(std::lround(natural.width() * factor))),
                                       std::max(1, int(std::lround(natural.height() * factor)))));
    }
    return reader.read();
}

namespace {

// Decoded on a pool thread, so a page of posters does not hold up the frames.
QFuture<QImage> decodeInPool(QByteArray bytes, int width, int height)
{
    // The job owns its bytes and touches no cache member, so it can finish after the cache is
    // destroyed.
    return QtConcurrent::run([bytes = std::move(bytes), width, height] { return decodeImage(bytes, width, height); });
}

} // namespace

ImageCache::ImageCache(HttpClient& http, QString folder, ImageCacheLimits limits, const Clock& clock)
    : m_http(http)
    , m_folder(std::move(folder))
    , m_limits(limits)
    , m_clock(clock)
{
}

// Suspended coroutines hold their own copy of this flag and read it before they touch a member
// again.
ImageCache::~ImageCache() { *m_alive = false; }

QString ImageCache::memoryKey(const ImageRequest& request)
{
    // The size is part of the key: k at width 200 is "k#200x0". Two sizes of one image are two
    // memory entries, but share one disk entry and one download.
    return request.key() + QStringLiteral("#") + QString::number(request.decodeWidth) + u'x' +
           QString::number(request.decodeHeight);
}

QImage ImageCache::cached(const ImageRequest& request)
{
    const auto it = m_index.find(memoryKey(request));
    if (it == m_index.end())
        return {};
    // Moving the node to the front leaves its iterator valid, so m_index needs no update.
    m_lru.splice(m_lru.begin(), m_lru, it->second);
    return it->second->image;
}

void ImageCache::setLimits(const ImageCacheLimits& limits)
{
    m_limits = limits;
    // Memory shrinks at once; a lower disk count takes effect at the next write.
    trimMemory();
}

void ImageCache::remember(const QString& key, const QImage& image)
{
    // Two loads of the same key and size can both end here. The old entry's bytes come off first,
    // or m_bytes would count the image twice.
    if (const auto it = m_index.find(key); it != m_index.end()) {
        m_bytes -= it->second->bytes;
        m_lru.erase(it->second);
        m_index.erase(it);
    }
    const qint64 bytes = image.sizeInBytes();
    m_lru.push_front({key, image, bytes});
    m_index[key] = m_lru.begin();
    m_bytes += bytes;
    trimMemory();
}

// Drops from the least recently used end. With a budget of 1200 bytes and three images of 400,
// adding one of 160000 removes all three and keeps the new one.
void ImageCache::trimMemory()
{
    // The newest image stays even when it alone is above the byte budget.
    while (m_lru.size() > 1 && (int(m_lru.size()) > m_limits.memoryImages || m_bytes > m_limits.memoryBytes)) {
        m_bytes -= m_lru.back().bytes;
        m_index.erase(m_lru.back().key);
        m_lru.pop_back();
    }
}

QCoro::Task<QImage> ImageCache::load(ImageRequest request)
{
    if (QImage hit = cached(request); !hit.isNull())
        co_return hit;
    // Copied before the first co_await: after any suspension the cache may be gone, and m_alive
    // with it.
    const std::shared_ptr<bool> alive = m_alive;
    const QString key = request.key();
    if (std::optional<QByteArray> stored = readDisk(key)) {
        QImage image = co_await decodeInPool(std::move(*stored), request.decodeWidth, request.decodeHeight);
        if (!image.isNull()) {
            if (*alive)
                remember(memoryKey(request), image);
            co_return image;
        }
        // Kept by an older build, which stored any body: fetched again.
        if (*alive)
            removeDisk(key);
    }
    // Requests for different sizes share these bytes, and each decodes them at its own size below.
    const std::shared_ptr<Download> fetched = co_await sharedDownload(request);
    QImage image = co_await decodeInPool(fetched->bytes, request.decodeWidth, request.decodeHeight);
    // Only a body that decodes reaches the disk: a proxy's page or a busy server's answer with
    // status 200 would otherwise stand for the image until the entry goes stale.
    if (image.isNull())
        throw ImageCacheError("not an image");
    if (*alive) {
        if (!fetched->stored) {
            // Set before the write, with no suspension after the check, so the other waiters do
            // not write the same bytes again, even if this write fails.
            fetched->stored = true;
            writeDisk(key, fetched->bytes);
        }
        remember(memoryKey(request), image);
    }
    co_return image;
}

// The first request for a key runs the download and later ones join it. Joining goes by key alone,
// so the headers sent are those of the first request.
QCoro::Task<std::shared_ptr<ImageCache::Download>> ImageCache::sharedDownload(ImageRequest request)
{
    const QString key = request.key();
    if (const auto it = m_inFlight.find(key); it != m_inFlight.end()) {
        // Held by value because the map entry is erased when the download ends, which leaves the
        // iterator unusable after the wait.
        const std::shared_ptr<Download> joined = it->second;
        if (!joined->done)
            co_await qCoro(joined.get(), &Download::finished);
        if (joined->error)
            std::rethrow_exception(joined->error);
        co_return joined;
    }
    auto shared = std::make_shared<Download>();
    // Registered before the first suspension, or a second request arriving meanwhile would start
    // its own download.
    m_inFlight[key] = shared;
    const std::shared_ptr<bool> alive = m_alive;
    try {
        shared->bytes = co_await download(std::move(request));
    } catch (...) {
        // Kept instead of thrown here, so that the steps below still run; otherwise the joiners
        // would wait forever.
        shared->error = std::current_exception();
    }
    // The outcome is complete and the entry gone before the signal, so a new load after a failure
    // starts a fresh download instead of joining the failed one.
    shared->done = true;
    if (*alive)
        m_inFlight.erase(key);
    emit shared->finished();
    if (shared->error)
        std::rethrow_exception(shared->error);
    co_return shared;
}

QCoro::Task<QByteArray> ImageCache::download(ImageRequest request)
{
    const std::shared_ptr<bool> alive = m_alive;
    co_await waitForSlot();
    if (!*alive)
        throw ImageCacheError("image cache closed");
    // Counts downloads that got a slot, not those still queued.
    ++m_downloadsStarted;
    // Created only once the slot is held; it gives the slot back when the coroutine ends, by
    // return or by exception.
    const SlotGuard guard{this, alive};
    HttpRequest http = HttpRequest::get(request.url);
    http.headers = request.headers;
    http.maxBodyBytes = m_limits.maxDownloadBytes;
    const HttpResponse response = co_await m_http.send(std::move(http));
    co_return response.body;
}

QCoro::Task<void> ImageCache::waitForSlot()
{
    // At least one slot exists even for a limit of zero; otherwise every request would queue with
    // no running download to wake it.
    if (m_running < std::max(1, m_limits.concurrentDownloads)) {
        ++m_running;
        co_return;
    }
    auto waiter = std::make_shared<SlotWaiter>();
    m_waiting.push_back(waiter);
    // releaseSlot hands its slot straight to the first waiter.
    co_await qCoro(waiter.get(), &SlotWaiter::granted);
}

void ImageCache::releaseSlot()
{
    // The slot passes on without touching m_running: with three running and one waiting, the count
    // stays at 3 throughout. It falls only when nobody waits.
    if (!m_waiting.empty()) {
        // This copy keeps the waiter alive through the emit, after the list has let go of it.
        const std::shared_ptr<SlotWaiter> next = m_waiting.front();
        m_waiting.pop_front();
        emit next->granted();
        return;
    }
    --m_running;
}

namespace {

QString diskName(const QString& key)
{
    // A key may hold slashes or be very long; its hash is always 64 hexadecimal characters, which
    // suits a file name.
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString ImageCache::diskPath(const QString& key) const { return m_folder + u'/' + diskName(key); }

std::optional<QByteArray> ImageCache::readDisk(const QString& key) const
{
    if (m_folder.isEmpty())
        return std::nullopt;
    QFile file(diskPath(key));
    const QFileInfo info(file);
    if (!info.exists())
        return std::nullopt;
    // Both times count from the epoch, and the subtraction converts to microseconds. A file dated
    // in the future has a negative age and counts as fresh.
    const auto age = std::chrono::microseconds(m_clock.nowMicros()) -
                     std::chrono::milliseconds(info.lastModified().toMSecsSinceEpoch());
    // A stale file is left in place; the next download that decodes overwrites it.
    if (age > m_limits.diskMaxAge || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void ImageCache::removeDisk(const QString& key)
{
    if (m_folder.isEmpty())
        return;
    QFile::remove(diskPath(key));
    forgetWritten(diskName(key));
}

void ImageCache::writeDisk(const QString& key, const QByteArray& bytes)
{
    // Every failure in here just leaves the image off the disk; load still returns it.
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return;
    // The bytes replace the entry only on commit, so a failed write leaves the earlier file whole.
    QSaveFile file(diskPath(key));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return;
    QFile::setPermissions(diskPath(key), QFile::ReadOwner | QFile::WriteOwner);
    // Needed before the new entry is noted, so that files of earlier runs count towards the limit.
    // The first scan also finds the file just committed, and noteWritten then replaces its time.
    indexDisk();
    // Later than every entry before it, even where the file system's clock is coarse.
    auto when = std::filesystem::file_time_type::clock::now();
    if (!m_diskByAge.empty())
        when = std::max(when, m_diskByAge.rbegin()->first + std::filesystem::file_time_type::duration(1));
    noteWritten(diskName(key), when);
    trimDisk();
}

void ImageCache::indexDisk()
{
    if (m_diskIndexed)
        return;
    m_diskIndexed = true;
    std::error_code error;
    // Each regular file counts as an entry whatever its name, so the folder must hold nothing
    // else: trimDisk deletes by age alone.
    for (std::filesystem::directory_iterator it(m_folder.toStdString(), error), end; !error && it != end;
         it.increment(error)) {
        // Separate from the loop's error, so a file that vanishes during the scan is skipped
        // without ending it.
        std::error_code entryError;
        if (!it->is_regular_file(entryError))
            continue;
        const auto when = it->last_write_time(entryError);
        if (!entryError)
            noteWritten(QString::fromStdString(it->path().filename().string()), when);
    }
}

void ImageCache::noteWritten(const QString& name, std::filesystem::file_time_type when)
{
    // emplace does not overwrite, so without this a rewritten entry would keep its old time in one
    // index and have two in the other.
    forgetWritten(name);
    m_diskWritten.emplace(name, when);
    m_diskByAge.emplace(when, name);
}

void ImageCache::forgetWritten(const QString& name)
{
    if (const auto it = m_diskWritten.find(name); it != m_diskWritten.end()) {
        // The set is ordered by time and then name, so the recorded time is needed to find the
        // pair.
        m_diskByAge.erase({it->second, name});
        m_diskWritten.erase(it);
    }
}

void ImageCache::trimDisk()
{
    // The floor of zero ends the loop on an empty index even when the limit is negative.
    while (int(m_diskByAge.size()) > std::max(0, m_limits.diskObjects)) {
        // A copy, because forgetWritten erases the node that holds the name.
        const QString oldest = m_diskByAge.begin()->second;
        QFile::remove(m_folder + u'/' + oldest);
        // Forgotten even when the file could not be removed, so each pass shrinks the index and
        // the loop ends.
        forgetWritten(oldest);
    }
}

} // namespace ostrel

#include "image_cache.moc"
