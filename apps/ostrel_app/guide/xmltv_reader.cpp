// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/xmltv_reader.h"

#include "http/gzip_inflater.h"

#include <QSet>

#include <utility>
#include <vector>

namespace ostrel {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;

// Division rounding down, where C++ rounds toward zero. floorDiv(-1, 12) is 0 minus 1, so -1;
// parseXmltvTime() needs that for month 00.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date with a month in 1..12.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    year -= month <= 2;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m, with March as 0: April gives 155 / 5
    // = 31.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01. For
    // 1970-01-01 the era is 4 and dayOfEra 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

QString trimmedText(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
}

// Blank text counts as no text, so a programme's optional fields are either absent or non-empty.
std::optional<QString> optionalText(const std::string& text)
{
    QString trimmed = trimmedText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> trimmedAttribute(const XmltvEvent& startTag, std::string_view name)
{
    const std::optional<std::string> value = xmltvAttribute(startTag, name);
    if (!value)
        return std::nullopt;
    return trimmedText(*value);
}

std::optional<Micros> timeAttribute(const XmltvEvent& startTag, std::string_view name)
{
    // A missing attribute reads as the empty text, which gives no time.
    return parseXmltvTime(xmltvAttribute(startTag, name).value_or(std::string()));
}

void append(XmltvCapture& capture, std::string_view text)
{
    // The inner min() keeps the unsigned subtraction from wrapping. Once the capture is full, room
    // is 0 and further text is dropped without an error.
    const std::size_t room = kXmltvMaxCaptureBytes - std::min(kXmltvMaxCaptureBytes, capture.text.size());
    capture.text.append(text.substr(0, room));
}

// Replaces malformed UTF-8 with U+FFFD (one per maximal bad subpart), keeping a character cut
// between two pieces for the next one.
class Utf8Repairer {
public:
    void feed(std::string_view in, std::string& out, bool atEnd)
    {
        // The bytes held back go in front of the new ones, so the loop sees the character whole.
        // m_joined is a member because `in` views it for the rest of the call.
        if (!m_tail.empty()) {
            m_joined.assign(m_tail);
            m_joined.append(in);
            m_tail.clear();
            in = m_joined;
        }
        out.reserve(out.size() + in.size());
        const auto* s = reinterpret_cast<const unsigned char*>(in.data());
        const std::size_t n = in.size();
        std::size_t i = 0;
        std::size_t run = 0; // start of the current run of valid bytes
        while (i < n) {
            const unsigned char c = s[i];
            if (c < 0x80) {
                ++i;
                continue;
            }
            // length stays 0 for a byte that cannot start a character. low and high bound the
            // second byte only: they rule out overlong forms (E0, F0), surrogates (ED) and values
            // past U+10FFFF (F4).
            std::size_t length = 0;
            unsigned char low = 0x80, high = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                length = 2;
            } else if (c >= 0xE0 && c <= 0xEF) {
                length = 3;
                if (c == 0xE0)
                    low = 0xA0;
                else if (c == 0xED)
                    high = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                length = 4;
                if (c == 0xF0)
                    low = 0x90;
                else if (c == 0xF4)
                    high = 0x8F;
            }
            std::size_t good = length ? 1 : 0; // bytes of the sequence that are well formed
            while (good && good < length && i + good < n) {
                const unsigned char b = s[i + good];
                if (good == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF))
                    break;
                ++good;
            }
            if (length && good == length) {
                i += length;
                continue;
            }
            // The input ran out before a bad byte was met, so the next piece may complete the
            // character. For C3 | A9 the C3 waits in m_tail and is then read as "é"; with atEnd
            // set it becomes U+FFFD instead.
            if (length && i + good >= n && !atEnd) {
                out.append(in.data() + run, i - run);
                m_tail.assign(in.data() + i, n - i);
                return;
            }
            out.append(in.data() + run, i - run);
            out.append("\xEF\xBF\xBD");
            // Skips the well-formed part of the broken sequence, at least one byte so the loop
            // moves on. E2 82 41 has good = 2: one U+FFFD replaces E2 82, and the 41 is read again
            // as "A".
            i += std::max<std::size_t>(good, 1);
            run = i;
        }
        out.append(in.data() + run, n - run);
    }

private:
    std::string m_tail;
    std::string m_joined;
};

} // namespace

std::optional<Micros> parseXmltvTime(QStringView text)
{
    text = text.trimmed();
    // Reads exactly `count` ASCII digits, or gives nothing when the text is too short or holds
    // anything else. Signs, spaces and other scripts' digits are refused.
    const auto number = [&text](qsizetype from, int count) -> std::optional<std::int64_t> {
        if (from + count > text.size())
            return std::nullopt;
        std::int64_t value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const auto year = number(0, 4);
    const auto month = number(4, 2);
    const auto day = number(6, 2);
    const auto hour = number(8, 2);
    const auto minute = number(10, 2);
    // The first twelve digits, down to the minute, are required; seconds and offset are optional.
    if (!year || !month || !day || !hour || !minute)
        return std::nullopt;
    qsizetype at = 12;
    std::int64_t seconds = 0;
    // In "202603011830 +0100" places 12 and 13 hold " +", so no seconds are read and `at` stays on
    // 12 for the offset.
    if (const auto given = number(12, 2)) {
        seconds = *given;
        at = 14;
    }
    while (at < text.size() && text[at].isSpace())
        ++at;
    std::int64_t offsetSeconds = 0;
    // Without a sign and four digits the time is taken as UTC, and whatever stands there is
    // ignored, as is anything after the offset.
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-') && number(at + 1, 4)) {
        const std::int64_t sign = text[at] == u'-' ? -1 : 1;
        // The sign covers hours and minutes alike: -0130 is -5400. The offset is subtracted below,
        // so 12:30 +0200 becomes 10:30 UTC.
        offsetSeconds = sign * (*number(at + 1, 2) * 3600 + *number(at + 3, 2) * 60);
    }
    // Months past 12 (or 00) roll into the neighbouring years; days, hours and the rest simply add up.
    const std::int64_t monthIndex = *month - 1;
    // daysFromCivil() gets a month in 1..12 and day 1, and the day is added afterwards. Month 13
    // of 2025 becomes January 2026, month 00 becomes December of the year before, and 30 February
    // 2026 becomes 2 March.
    const std::int64_t days =
        daysFromCivil(*year + floorDiv(monthIndex, 12), monthIndex - floorDiv(monthIndex, 12) * 12 + 1, 1) + *day - 1;
    const std::int64_t total = days * 86400 + *hour * 3600 + *minute * 60 + seconds - offsetSeconds;
    return Micros(total * kMicrosPerSecond);
}

std::optional<Micros> parseXmltvTime(std::string_view text)
{
    // The temporary QString lives until the full expression ends, so the view stays valid during
    // the call.
    return parseXmltvTime(QStringView(QString::fromUtf8(text.data(), qsizetype(text.size()))));
}

bool isGzipData(QByteArrayView bytes) { return GzipInflater::looksGzip(bytes); }

GuideTooLargeError::GuideTooLargeError(qint64 limit)
    : SourceException(QStringLiteral("PAYLOAD_TOO_LARGE"),
                      QStringLiteral("EPG_TOO_LARGE: the guide holds more than %1 bytes of text").arg(limit))
{
}

XmltvChannelList::XmltvChannelList(GuideReadLimits limits)
    : m_limits(limits)
{
}

// The channel's own share of maxChannelBytes. The id "news" costs 64 + 32 + 2 * 4 = 104, and a
// name "One HD" adds 32 + 2 * 6 = 44.
qint64 XmltvChannelList::channelCost(const QString& id) { return 64 + nameCost(id); }

qint64 XmltvChannelList::nameCost(const QString& name) { return 32 + 2 * qint64(name.size()); }

// `cost` is the open channel's whole cost so far, as m_usedBytes covers finished channels only.
bool XmltvChannelList::fits(qint64 cost) const
{
    return m_channels.size() < m_limits.maxChannels && m_usedBytes + cost <= m_limits.maxChannelBytes;
}

// Channels go through begin(), any number of addName() calls, then end(). The id is moved into
// m_id first because the cost is worked out from there.
void XmltvChannelList::begin(std::optional<QString> id)
{
    m_id = std::move(id);
    m_names.clear();
    m_seen.clear();
    m_cost = m_id ? channelCost(*m_id) : 0;
    // Without an id the channel is never kept, so nothing of it is gathered.
    m_tooLarge = !m_id || m_id->isEmpty() || !fits(m_cost);
}

void XmltvChannelList::addName(QString name)
{
    // Empty and repeated names are skipped before they cost anything; the others keep their order
    // of arrival.
    if (m_tooLarge || name.isEmpty() || m_seen.contains(name))
        return;
    const qint64 cost = nameCost(name);
    if (!fits(m_cost + cost)) {
        // Past the caps the names go at once: one channel of endless names costs no memory.
        m_tooLarge = true;
        m_names.clear();
        m_seen.clear();
        return;
    }
    m_cost += cost;
    // The set takes its copy first, since the next line moves the name away.
    m_seen.insert(name);
    m_names.append(std::move(name));
}

void XmltvChannelList::end()
{
    // A channel is kept or dropped whole. A dropped one leaves m_usedBytes as it was, so a smaller
    // one after it may still fit, and one without an id is not counted at all.
    if (m_id && !m_id->isEmpty()) {
        if (m_tooLarge) {
            ++m_droppedCount;
        } else {
            m_channels.append(GuideChannel{*m_id, std::exchange(m_names, {})});
            m_usedBytes += m_cost;
        }
    }
    // Without an id a second end() does nothing, so a channel cannot be added twice.
    m_id.reset();
    m_names.clear();
    m_seen.clear();
    m_cost = 0;
    m_tooLarge = false;
}

XmltvReaderState::XmltvReaderState(Micros now, Micros lookBack, Micros lookAhead, int maxProgrammes,
                                   GuideReadLimits limits)
    : windowStart(now - lookBack)
    , windowEnd(now + lookAhead)
    , maxProgrammes(maxProgrammes)
    , channels(limits)
{
}

void onXmltvStartTag(XmltvReaderState& state, const XmltvEvent& startTag)
{
    const std::string_view name = startTag.name;
    // Elements are told apart by name and a few flags, with no tree or stack behind them, so
    // memory does not grow with nesting.
    if (name == "channel") {
        state.insideChannel = true;
        state.channels.begin(trimmedAttribute(startTag, "id"));
    } else if (name == "display-name") {
        if (state.insideChannel)
            state.displayName.start();
    } else if (name == "programme") {
        // Everything the last programme left is cleared here too, so one whose end tag never came
        // cannot leak its fields into this one.
        state.insideProgramme = true;
        state.channelKey = trimmedAttribute(startTag, "channel");
        state.start = timeAttribute(startTag, "start");
        state.stop = timeAttribute(startTag, "stop");
        state.title.reset();
        state.desc.reset();
        state.category.reset();
        state.episodeNum.reset();
        state.value.reset();
        state.insideRating = false;
    } else if (state.insideProgramme) {
        // The first occurrence that gathers any text wins; white space alone counts as text.
        XmltvCapture* capture = nullptr;
        if (name == "title")
            capture = &state.title;
        else if (name == "desc")
            capture = &state.desc;
        else if (name == "category")
            capture = &state.category;
        else if (name == "episode-num")
            capture = &state.episodeNum;
        else if (name == "rating")
            state.insideRating = true;
        else if (name == "value" && state.insideRating)
            capture = &state.value;
        // In <title/><title>News</title> the first gathers nothing, so the second is captured. In
        // <title> </title><title>News</title> the space blocks the second, and the programme is
        // later left out for its blank title.
        if (capture && capture->text.empty())
            capture->start();
    }
    // A self-closing tag has no end event, so its end is played here; a <programme/> is thus
    // finished and counted like any other.
    if (startTag.selfClosing)
        onXmltvEndTag(state, name);
}

void onXmltvEndTag(XmltvReaderState& state, std::string_view name)
{
    if (name == "display-name") {
        if (state.displayName.open) {
            // The name is handed over at its end tag, while the channel is still open in the list;
            // the reset then readies the capture for the next name.
            state.channels.addName(trimmedText(state.displayName.text));
            state.displayName.reset();
        }
    } else if (name == "channel") {
        if (state.insideChannel)
            state.channels.end();
        state.insideChannel = false;
    } else if (name == "title") {
        state.title.open = false;
    } else if (name == "desc") {
        state.desc.open = false;
    } else if (name == "category") {
        state.category.open = false;
    } else if (name == "episode-num") {
        state.episodeNum.open = false;
    } else if (name == "rating") {
        state.insideRating = false;
        // Closes the value as well, so text after </rating> is not taken for the rating when
        // </value> is absent.
        state.value.open = false;
    } else if (name == "value") {
        state.value.open = false;
    } else if (name == "programme") {
        if (!state.insideProgramme)
            return;
        // Must run before the resets below, as it builds the programme from those fields.
        finishXmltvProgramme(state);
        state.insideProgramme = false;
        state.channelKey.reset();
        state.start.reset();
        state.stop.reset();
        state.title.reset();
        state.desc.reset();
        state.category.reset();
        state.episodeNum.reset();
        state.value.reset();
        state.insideRating = false;
    }
}

void appendXmltvText(XmltvReaderState& state, std::string_view text)
{
    // Text goes to the first open capture only, and to none when all are closed. A capture stays
    // open across unknown inner elements, so <title>A<b>B</b></title> gathers "AB".
    for (XmltvCapture* capture :
         {&state.displayName, &state.title, &state.desc, &state.category, &state.episodeNum, &state.value}) {
        if (capture->open) {
            append(*capture, text);
            return;
        }
    }
}

void consumeXmltvEvents(XmltvReaderState& state, XmltvEventBatch events)
{
    for (const XmltvEvent& event : events) {
        switch (event.kind) {
        case XmltvEvent::Kind::startTag:
            onXmltvStartTag(state, event);
            break;
        case XmltvEvent::Kind::endTag:
            onXmltvEndTag(state, event.name);
            break;
        case XmltvEvent::Kind::text:
            appendXmltvText(state, event.text);
            break;
        }
    }
}

void finishXmltvProgramme(XmltvReaderState& state)
{
    // Before any other test: every programme that ends past the cap is counted.
    if (state.programmes.size() >= state.maxProgrammes) {
        ++state.droppedCount;
        return;
    }
    if (!state.channelKey || state.channelKey->isEmpty() || !state.start || !state.stop)
        return;
    const Micros start = *state.start;
    const Micros stop = *state.stop;
    // Kept whole when it overlaps the window at all.
    if (!(stop > start && stop > state.windowStart && start < state.windowEnd))
        return;
    // An empty title is refused only after the cheaper tests, so text is not converted for
    // programmes outside the window.
    QString title = trimmedText(state.title.text);
    if (title.isEmpty())
        return;
    state.programmes.append(GuideProgramme{
        *state.channelKey,
        std::move(title),
        optionalText(state.desc.text),
        optionalText(state.category.text),
        optionalText(state.episodeNum.text),
        optionalText(state.value.text),
        start,
        stop,
    });
}

ParsedGuide takeParsedGuide(XmltvReaderState& state, Micros fetchedAt)
{
    ParsedGuide guide;
    guide.fetchedAt = fetchedAt;
    guide.channels = state.channels.takeChannels();
    guide.droppedChannelCount = state.channels.takeDroppedCount();
    // The exchange leaves the state with an empty list and a zero count, so nothing is handed out
    // twice.
    guide.programmes = std::exchange(state.programmes, {});
    guide.droppedCount = std::exchange(state.droppedCount, 0);
    sortGuideProgrammes(guide.programmes);
    return guide;
}

// Bytes pass through the gzip layers found so far, then innermost(), text(), the UTF-8 repair and
// the tokenizer, whose events reach `state` through `sink`. The sink captures `this`, so an Impl
// must stay at its address; the reader holds it by unique_ptr.
struct XmltvByteStreamReader::Impl {
    explicit Impl(Micros now, Micros lookBack, Micros lookAhead, int maxProgrammes, GuideReadLimits limits)
        : state(now, lookBack, lookAhead, maxProgrammes, limits)
        , sink([this](XmltvEventBatch events) { consumeXmltvEvents(state, events); })
        , maxDecodedBytes(limits.maxDecodedBytes)
    {
    }

    // Data compressed twice is unpacked fully; anything beyond the second layer is read as text
    // even if it looks like gzip.
    static constexpr int kMaxGzipLayers = 2;
    static constexpr qsizetype kInflateSlice = 16 * 1024;
    static constexpr qsizetype kTextSlice = 1 << 20;

    XmltvReaderState state;
    XmltvEventSink sink;
    XmltvTokenizer tokenizer;
    Utf8Repairer utf8;
    // Outermost first: the output of layers[0] is the input of layers[1].
    std::vector<std::unique_ptr<GzipInflater>> layers;
    bool decided = false; // whether the innermost layer's output is text
    QByteArray sniffed; // bytes held while that is not known
    std::string decoded;
    qint64 maxDecodedBytes;
    qint64 textBytes = 0;

    // No layer gives more than the cap, so a bomb is refused after that much work at most.
    void inflate(GzipInflater& layer, QByteArrayView input, QByteArray& output) const
    {
        output.clear();
        // The allowance is what this layer has left over all calls, not a fresh cap for each
        // slice.
        switch (layer.inflate(input, output, maxDecodedBytes - layer.totalOut())) {
        case GzipInflater::Result::ok:
            return;
        case GzipInflater::Result::tooLarge:
            throw GuideTooLargeError(maxDecodedBytes);
        case GzipInflater::Result::corrupt:
            throw XmltvFormatError(QStringLiteral("the guide's gzip data is corrupt"));
        }
    }

    void text(QByteArrayView bytes, bool atEnd)
    {
        // Counted across all calls and before decoding, so the cap also holds for a guide that was
        // never compressed.
        textBytes += bytes.size();
        if (textBytes > maxDecodedBytes)
            throw GuideTooLargeError(maxDecodedBytes);
        // In slices, so one piece that inflates a lot never turns into one huge batch of events.
        qsizetype at = 0;
        // Runs once even for no bytes, which finish() relies on to flush a character held back by
        // the UTF-8 repair.
        do {
            const QByteArrayView slice = bytes.sliced(at, std::min(kTextSlice, bytes.size() - at));
            at += slice.size();
            decoded.clear();
            // Only the last slice may be told that the text ends; otherwise a character cut
            // between two slices would be replaced.
            utf8.feed(std::string_view(slice.data(), std::size_t(slice.size())), decoded, atEnd && at == bytes.size());
            tokenizer.feed(decoded, sink);
        } while (at < bytes.size());
    }

    // Bytes out of the innermost layer so far.
    void innermost(QByteArrayView bytes)
    {
        if (decided) {
            text(bytes, false);
            return;
        }
        sniffed.append(bytes);
        // One byte is too few to tell gzip from text, so it waits for the next.
        if (sniffed.size() < 2)
            return;
        // sniffed has to be empty before pass() runs, because that call comes back here with the
        // new layer's output and starts sniffing again. `held` keeps the bytes alive meanwhile.
        const QByteArray held = std::exchange(sniffed, {});
        if (isGzipData(held) && int(layers.size()) < kMaxGzipLayers) {
            layers.push_back(std::make_unique<GzipInflater>(GzipInflater::Format::gzip));
            pass(layers.size() - 1, held);
            return;
        }
        decided = true;
        text(held, false);
    }

    // Hands bytes to one layer, or past the last one, in small input slices: whatever a slice
    // inflates to stays within about a thousand times its size.
    void pass(std::size_t layer, QByteArrayView bytes)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            const QByteArrayView slice = bytes.sliced(at, std::min(kInflateSlice, bytes.size() - at));
            at += slice.size();
            // Tested again for each slice: once innermost() has added a layer at this index, the
            // next slices go into it instead of being taken as text.
            if (layer >= layers.size()) {
                innermost(slice); // may find a new layer, which takes the slices after this one
                continue;
            }
            // Local to each level of the recursion, since the deeper pass() still reads from it.
            QByteArray out;
            inflate(*layers[layer], slice, out);
            pass(layer + 1, out);
        }
    }

    void feed(QByteArrayView chunk) { pass(0, chunk); }

    ParsedGuide finish(Micros fetchedAt)
    {
        // Still undecided means fewer than two bytes came out of the innermost layer; they are
        // read as text.
        if (!decided) {
            decided = true;
            text(std::exchange(sniffed, {}), false);
        }
        // A stream that stops early may have inflated without an error so far, so each layer is
        // asked whether it reached its end. Otherwise a cut download could pass for a shorter
        // guide.
        for (const auto& layer : layers) {
            if (layer->hasPartialStream() || !layer->isComplete())
                throw XmltvFormatError(QStringLiteral("the guide's gzip data is cut short"));
        }
        // Flushes the UTF-8 repair before the tokenizer is finished, so a character cut off at the
        // very end still arrives as U+FFFD.
        text({}, true);
        tokenizer.finish(sink);
        return takeParsedGuide(state, fetchedAt);
    }
};

XmltvByteStreamReader::XmltvByteStreamReader(Micros now, Micros lookBack, Micros lookAhead, int maxProgrammes,
                                             GuideReadLimits limits)
    : m_impl(std::make_unique<Impl>(now, lookBack, lookAhead, maxProgrammes, limits))
{
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
XmltvByteStreamReader::~XmltvByteStreamReader() = default;

void XmltvByteStreamReader::feed(QByteArrayView chunk) { m_impl->feed(chunk); }

ParsedGuide XmltvByteStreamReader::finish(Micros fetchedAt) { return m_impl->finish(fetchedAt); }

} // namespace ostrel
