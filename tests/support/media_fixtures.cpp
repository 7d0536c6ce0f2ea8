// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/media_fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <stdexcept>

namespace ostrel::test {

// Makes test media by running ffmpeg on synthetic sources, and serves segments of it as a live HLS
// stream. The recipe methods join inputs and codec options into an argument list for make(), which
// looks in m_made, then for the recipe's folder on disk, and runs ffmpeg only when both lack it.
// HlsLiveStream reads its segments into memory once and answers two routes, with the playlist
// built from the current m_sequence on each request. A file that cannot be made or read throws
// std::runtime_error.
MediaFixtures::MediaFixtures() = default;

MediaFixtures::MediaFixtures(QString cacheFolder)
    : m_cacheFolder(std::move(cacheFolder))
{
}

bool MediaFixtures::ffmpegAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty(); }

MediaFixtures& MediaFixtures::shared()
{
    // Made on the first call and kept until the process exits, when its temporary folder goes too.
    static MediaFixtures fixtures;
    return fixtures;
}

QByteArray MediaFixtures::read(const QString& path)
{
    QFile file(path);
    // Throws instead of returning empty bytes, so a missing file does not pass for an empty
    // response body.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read fixture " + path.toStdString());
    return file.readAll();
}

FakeResponse MediaFixtures::fileResponse(const QString& path, QByteArray contentType)
{
    FakeResponse response;
    response.contentType = std::move(contentType);
    response.body = read(path);
    return response;
}

QString MediaFixtures::cacheRoot() const
{
    // A folder that is unset or cannot be made falls through to the next choice. The last one,
    // m_dir, is removed with this object, so nothing made there is reused by a later maker.
    if (!m_cacheFolder.isEmpty() && QDir().mkpath(m_cacheFolder))
        return m_cacheFolder;
#ifdef OSTREL_TEST_MEDIA_CACHE
    // Shared by the test processes of one build: each test case runs in its own process.
    const QString root = QStringLiteral(OSTREL_TEST_MEDIA_CACHE);
    if (QDir().mkpath(root))
        return root;
#endif
    return m_dir.path();
}

QString MediaFixtures::make(const QString& name, const QStringList& arguments)
{
    // The lookup goes by name alone, so two recipes of one maker must not share a name: the second
    // would get the first one's file. The duration in each name keeps the lengths apart.
    if (const auto it = m_made.find(name); it != m_made.end())
        return *it;
    // One folder per recipe; it appears whole (made aside, then renamed), so a process never
    // sees another's half-written file.
    const QString root = cacheRoot();
    // The arguments are hashed with the name, so a changed recipe gets a new folder and does not
    // pick up an old file. The separators keep apart lists that would join to the same text, such
    // as "ab", "c" and "a", "bc". An input file counts by its path, not its content.
    const QByteArray recipe = (arguments.join(QChar(0x1f)) + QChar(0x1e) + name).toUtf8();
    const QString folder =
        root + QLatin1Char('/') +
        QString::fromLatin1(QCryptographicHash::hash(recipe, QCryptographicHash::Sha1).toHex().left(16));
    const QString path = folder + QLatin1Char('/') + name;
    if (!QFileInfo::exists(folder)) {
        // Made inside the root so that the rename below stays on one file system. If ffmpeg fails
        // or another process wins the race, the destructor removes this folder; after a successful
        // rename that is turned off.
        QTemporaryDir work(root + QStringLiteral("/making-XXXXXX"));
        if (!work.isValid())
            throw std::runtime_error("cannot make a folder for fixture " + name.toStdString());
        QProcess ffmpeg;
        QStringList all{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                        QStringLiteral("-y")};
        all += arguments;
        // The output name must come last, because ffmpeg applies options to the file that follows
        // them. Its suffix also selects the container where no -f is given for the output.
        all.append(work.filePath(name));
        ffmpeg.start(QStringLiteral("ffmpeg"), all);
        // waitForFinished() also returns false when ffmpeg could not be started, so a missing
        // program ends here as well as one that runs over a minute.
        if (!ffmpeg.waitForFinished(60'000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
            throw std::runtime_error("ffmpeg could not make " + name.toStdString() + ": " +
                                     ffmpeg.readAllStandardError().toStdString());
        // Another process may have won the race: its folder is as good.
        if (QDir().rename(work.path(), folder))
            work.setAutoRemove(false);
        else if (!QFileInfo::exists(folder))
            throw std::runtime_error("cannot keep fixture " + name.toStdString());
    }
    m_made.insert(name, path);
    return path;
}

namespace {

// One lavfi input, as is each tone(). ffmpeg numbers inputs from 0 in the order they are given,
// and the -map options below rely on that order.
QStringList picture(int seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=320x240:rate=25:duration=%1").arg(seconds)};
}

QStringList tone(int seconds, int frequency = 440)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(seconds)};
}

// These are output options, so they go after all the inputs. At 25 frames a second, -g 25 puts
// keyframes at most one second apart; hlsSegments() needs this, as the segment muxer cuts video at
// keyframes.
const QStringList h264{QStringLiteral("-c:v"),      QStringLiteral("libx264"), QStringLiteral("-preset"),
                       QStringLiteral("ultrafast"), QStringLiteral("-g"),      QStringLiteral("25"),
                       QStringLiteral("-pix_fmt"),  QStringLiteral("yuv420p")};
const QStringList aac{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("64k")};

} // namespace

QString MediaFixtures::mpegTs(int seconds)
{
    return make(QStringLiteral("clip%1.ts").arg(seconds), picture(seconds) + tone(seconds) + h264 + aac);
}

QString MediaFixtures::mp4TwoAudio(int seconds)
{
    // Input 0 is the picture, 1 the 440 Hz tone and 2 the 880 Hz tone, so the two tracks can be
    // told apart by pitch. Without the -map options ffmpeg would keep a single audio stream.
    QStringList arguments = picture(seconds) + tone(seconds, 440) + tone(seconds, 880);
    arguments += {QStringLiteral("-map"), QStringLiteral("0:v"),  QStringLiteral("-map"),
                  QStringLiteral("1:a"),  QStringLiteral("-map"), QStringLiteral("2:a")};
    arguments += h264 + aac;
    // The a:0 and a:1 specifiers count the output's audio streams, not the inputs. The faststart
    // flag moves the index to the front of the file, so a player can start before it has the end.
    arguments += {QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"), QStringLiteral("-metadata:s:a:1"),
                  QStringLiteral("language=fre"),    QStringLiteral("-movflags"),    QStringLiteral("+faststart")};
    return make(QStringLiteral("two_audio%1.mp4").arg(seconds), arguments);
}

QString MediaFixtures::film(int seconds)
{
    QStringList arguments = picture(seconds) + tone(seconds) + h264 + aac;
    arguments += {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    return make(QStringLiteral("film%1.mp4").arg(seconds), arguments);
}

QString MediaFixtures::episodeWithSubtitles(int seconds)
{
    // The subtitles are inputs of the recipe, so they are written beside the made files first,
    // whole or not at all: another process may be reading them.
    const auto subtitles = [&](const QString& language, const QByteArray& text) {
        // This path is part of the arguments that make() hashes, so it has to stay the same for a
        // given root, language and duration, or the finished episode would not be found again.
        const QString path = cacheRoot() + QStringLiteral("/subtitles-%1-%2.srt").arg(language).arg(seconds);
        QSaveFile file(path);
        // The end time has room for one digit after the literal 0, hence the cap: 3 seconds ends
        // the cue at 00:00:03,000, and 12 seconds at 00:00:09,000.
        const QByteArray body =
            "1\n00:00:00,000 --> 00:00:0" + QByteArray::number(std::min(seconds, 9)) + ",000\n" + text + "\n\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
            throw std::runtime_error("cannot write subtitles " + path.toStdString());
        return path;
    };
    QStringList arguments = picture(seconds) + tone(seconds, 440) + tone(seconds, 880);
    arguments += {QStringLiteral("-i"), subtitles(QStringLiteral("en"), "Hello"), QStringLiteral("-i"),
                  subtitles(QStringLiteral("fr"), "Bonjour")};
    // Inputs 3 and 4 are the English and French subtitle files, after the picture and the two
    // tones. The language tags below follow this same order.
    arguments += {QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
                  QStringLiteral("-map"), QStringLiteral("2:a"), QStringLiteral("-map"), QStringLiteral("3:s"),
                  QStringLiteral("-map"), QStringLiteral("4:s")};
    arguments += h264 + aac;
    // MP4 does not carry SRT text as it is, so the subtitles are converted to its own timed text
    // format.
    arguments += {QStringLiteral("-c:s"),
                  QStringLiteral("mov_text"),
                  QStringLiteral("-metadata:s:a:0"),
                  QStringLiteral("language=eng"),
                  QStringLiteral("-metadata:s:a:1"),
                  QStringLiteral("language=fre"),
                  QStringLiteral("-metadata:s:s:0"),
                  QStringLiteral("language=eng"),
                  QStringLiteral("-metadata:s:s:1"),
                  QStringLiteral("language=fre"),
                  QStringLiteral("-movflags"),
                  QStringLiteral("+faststart")};
    return make(QStringLiteral("episode%1.mp4").arg(seconds), arguments);
}

QString MediaFixtures::mp4RedOverBlue(int seconds)
{
    // The box starts at row 120 of 240 and is 120 high, so rows 0 to 119 stay red and 120 to 239
    // are blue.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("color=c=red:size=320x240:rate=25:duration=%1,"
                                         "drawbox=x=0:y=120:w=320:h=120:color=blue:t=fill")
                              .arg(seconds)};
    arguments += tone(seconds) + h264 + aac;
    arguments += {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    return make(QStringLiteral("red_over_blue%1.mp4").arg(seconds), arguments);
}

QString MediaFixtures::audioOnly(int seconds)
{
    return make(QStringLiteral("audio%1.m4a").arg(seconds), tone(seconds) + aac);
}

QString MediaFixtures::randomBytes(int size)
{
    const QString name = QStringLiteral("random%1.bin").arg(size);
    if (const auto it = m_made.find(name); it != m_made.end())
        return *it;
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes for the same size on every run, so a failure can be
    // repeated.
    QRandomGenerator generator(20261231);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    // Written to this maker's own folder, not the shared root, so no other process can meet a
    // half-written file and no rename is needed.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture " + name.toStdString());
    m_made.insert(name, path);
    return path;
}

QStringList MediaFixtures::hlsSegments(int count)
{
    QStringList arguments = picture(count) + tone(count) + h264 + aac;
    arguments += {QStringLiteral("-f"), QStringLiteral("segment"),         QStringLiteral("-segment_time"),
                  QStringLiteral("1"),  QStringLiteral("-segment_format"), QStringLiteral("mpegts")};
    // The name is a pattern that ffmpeg expands into one file per segment, so the path make()
    // returns names no real file and only its folder is used. This works because make() checks for
    // the folder, not the file.
    const QDir folder = QFileInfo(make(QStringLiteral("live%1_%03d.ts").arg(count), arguments)).dir();
    QStringList files;
    for (int i = 0; i < count; ++i) {
        // Pads the index to three digits to match the %03d above: with a count of 6, the files are
        // live6_000.ts to live6_005.ts. The list ends at the first missing one, so it can be
        // shorter than the count.
        const QString path = folder.filePath(QStringLiteral("live%1_%2.ts").arg(count).arg(i, 3, 10, QLatin1Char('0')));
        if (!QFile::exists(path))
            break;
        files.append(path);
    }
    return files;
}

HlsLiveStream::HlsLiveStream(FakeHttpServer& server, QString prefix, QStringList segmentFiles, int window)
    : m_server(server)
    , m_prefix(std::move(prefix))
    , m_window(window)
{
    for (const QString& file : segmentFiles)
        m_segments.append(MediaFixtures::read(file));
    // Both handlers capture this object, so it must stay alive for as long as the server can
    // receive requests under the prefix.
    m_server.route("GET", m_prefix + QStringLiteral("/index.m3u8"), [this](const RecordedRequest&) {
        return FakeResponse::text(playlist()).withContentType("application/vnd.apple.mpegurl");
    });
    m_server.route("GET", m_prefix + QStringLiteral("/*"), [this](const RecordedRequest& request) {
        QString name = request.path.mid(m_prefix.size() + 1);
        if (!name.startsWith(QLatin1String("seg")) || !name.endsWith(QLatin1String(".ts")))
            return FakeResponse::text("not found", 404);
        bool ok = false;
        // Takes what stands between "seg" and ".ts": "seg12.ts" has 8 characters, so 2 are read
        // from position 3. A bare "seg.ts" leaves an empty text, which fails to convert and gets a
        // 404.
        const int n = name.mid(3, name.size() - 6).toInt(&ok);
        // The empty check must stay ahead of the modulo below, which would otherwise divide by
        // zero. With six segments, number 7 is served from index 1.
        if (!ok || n < 0 || m_segments.isEmpty())
            return FakeResponse::text("not found", 404);
        FakeResponse response;
        response.contentType = "video/mp2t";
        response.body = m_segments[n % m_segments.size()];
        return response;
    });
}

QUrl HlsLiveStream::playlistUrl() const { return m_server.url(m_prefix + QStringLiteral("/index.m3u8")); }

QByteArray HlsLiveStream::playlist() const
{
    // There is no end marker, so a player treats the stream as live and keeps reloading the
    // playlist.
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n";
    // The number of the first segment listed, by which a player tells new segments from those it
    // has. At sequence 4 with a window of 3, the list holds seg4, seg5 and seg6.
    text += "#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(m_sequence) + "\n";
    for (int i = 0; i < m_window; ++i)
        text += "#EXTINF:1.000000,\nseg" + QByteArray::number(m_sequence + i) + ".ts\n";
    return text;
}

} // namespace ostrel::test
