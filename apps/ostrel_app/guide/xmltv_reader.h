// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "guide/guide_types.h"
#include "guide/xmltv_tokenizer.h"
#include "sources/source_exception.h"

#include <QByteArrayView>
#include <QSet>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ostrel {

// "20240315203000 +0200" and its shorter and zoned forms; none for anything else. Fields are
// not range-checked: a value past its range rolls over into the next unit.
std::optional<Micros> parseXmltvTime(QStringView text);
std::optional<Micros> parseXmltvTime(std::string_view text);

// A buffer starting with the gzip magic bytes.
bool isGzipData(QByteArrayView bytes);

// One captured text of the element being read. Its size is bounded so that one runaway element
// cannot hold the memory of a streamed reading.
struct XmltvCapture {
    bool open = false;
    std::string text;

    void start()
    {
        open = true;
        text.clear();
    }
    void reset()
    {
        open = false;
        text.clear();
    }
};

inline constexpr std::size_t kXmltvMaxCaptureBytes = 1 << 20;

// A guide that inflates past its decoded-byte cap ("EPG_TOO_LARGE"), refused as it crosses it.
class GuideTooLargeError : public SourceException {
public:
    explicit GuideTooLargeError(qint64 limit);
};

// The channels of one reading within the count and memory caps of its limits. A channel is
// gathered name by name between begin() and end(); one that does not fit stops gathering at
// once and, when it has an id, is counted as dropped.
class XmltvChannelList {
public:
    explicit XmltvChannelList(GuideReadLimits limits = {});

    void begin(std::optional<QString> id);
    // A trimmed name; empty ones and repeats are left out.
    void addName(QString name);
    void end();

    // What a channel or a name holds in memory, entries of its lists included.
    static qint64 channelCost(const QString& id);
    static qint64 nameCost(const QString& name);

    // The channels kept so far, and those dropped; both are emptied.
    QList<GuideChannel> takeChannels() { return std::exchange(m_channels, {}); }
    std::int64_t takeDroppedCount() { return std::exchange(m_droppedCount, 0); }

private:
    bool fits(qint64 cost) const;

    GuideReadLimits m_limits;
    QList<GuideChannel> m_channels;
    qint64 m_usedBytes = 0;
    std::int64_t m_droppedCount = 0;

    // The channel being gathered.
    std::optional<QString> m_id;
    QStringList m_names;
    QSet<QString> m_seen;
    qint64 m_cost = 0;
    bool m_tooLarge = false;
};

// The incremental reader's state: the window, the lists being built and the open elements.
struct XmltvReaderState {
    XmltvReaderState(Micros now, Micros lookBack = kGuideLookBack, Micros lookAhead = kGuideLookAhead,
                     int maxProgrammes = kGuideMaxProgrammes, GuideReadLimits limits = {});

    Micros windowStart{0};
    Micros windowEnd{0};
    int maxProgrammes = kGuideMaxProgrammes;

    XmltvChannelList channels; // the open channel's id and names too
    QList<GuideProgramme> programmes;
    std::int64_t droppedCount = 0;

    bool insideChannel = false;
    XmltvCapture displayName;

    bool insideProgramme = false;
    std::optional<QString> channelKey;
    std::optional<Micros> start;
    std::optional<Micros> stop;
    XmltvCapture title;
    XmltvCapture desc;
    XmltvCapture category;
    XmltvCapture episodeNum;
    XmltvCapture value;
    bool insideRating = false;
};

void onXmltvStartTag(XmltvReaderState& state, const XmltvEvent& startTag);
void onXmltvEndTag(XmltvReaderState& state, std::string_view name);
void appendXmltvText(XmltvReaderState& state, std::string_view text);
// Hands each event of one batch, in document order, to the three handlers above.
void consumeXmltvEvents(XmltvReaderState& state, XmltvEventBatch events);
// A programme element ended: keeps it when it is complete and inside the window, or counts it
// as dropped once the cap is reached.
void finishXmltvProgramme(XmltvReaderState& state);

// The guide read so far, its programmes sorted; the state is left empty.
ParsedGuide takeParsedGuide(XmltvReaderState& state, Micros fetchedAt);

// The whole streamed byte path of one guide after the download: up to two gzip layers found by
// their magic bytes, UTF-8 decoding with malformed sequences replaced, the tokenizer and the
// incremental reader. Only the open element's buffers and the lists are kept, never the
// document. Feed the body's chunks as they arrive; errors are thrown from feed() or finish().
// No layer inflates, and no text is read, past the limits' decoded-byte cap: the reading fails
// there with GuideTooLargeError.
class XmltvByteStreamReader {
public:
    explicit XmltvByteStreamReader(Micros now, Micros lookBack = kGuideLookBack, Micros lookAhead = kGuideLookAhead,
                                   int maxProgrammes = kGuideMaxProgrammes, GuideReadLimits limits = {});
    ~XmltvByteStreamReader();
    XmltvByteStreamReader(const XmltvByteStreamReader&) = delete;
    XmltvByteStreamReader& operator=(const XmltvByteStreamReader&) = delete;

    void feed(QByteArrayView chunk);
    // Ends the stream; fails on a cut gzip stream or a document that ends inside markup.
    ParsedGuide finish(Micros fetchedAt);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace ostrel
