// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/json_array_object_splitter.h"

#include "sources/source_exception.h"
#include "sources/xtream/xtream_response.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ostrel {

namespace {

// Cuts a JSON array that arrives in pieces of any size into its object elements without holding
// the whole body. For each stretch of input, feed() picks one of four steps from the state flags:
// before the array, between elements, inside an element, or collecting some other document's text.
// The steps share one index and keep string, escape and depth state in members, so a piece may end
// anywhere. A finished element goes out as raw text or as a decoded object, and a body that is a
// single object is decoded on its own. A separate sink counts the bytes received and throws past a
// limit.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that change the splitter's state inside an element, outside strings.
constexpr std::array<bool, 256> kStructural = [] {
    // Square brackets are left out on purpose: an element ends when its braces balance, so arrays
    // inside it need no tracking.
    std::array<bool, 256> table{};
    table['"'] = true;
    table['{'] = true;
    table['}'] = true;
    return table;
}();

QString limitText(qint64 bytes)
{
    // Whole megabytes only, rounded down: 1572864 gives "1 MB", while 1048575 is still written in
    // bytes.
    if (bytes >= 1048576)
        return QStringLiteral("%1 MB").arg(bytes / 1048576);
    return QStringLiteral("%1 byte").arg(bytes);
}

} // namespace

// --- ResponseSizeLimitSink ----------------------------------------------------------------------

ResponseSizeLimitSink::ResponseSizeLimitSink(qint64 maxBytes, Downstream downstream)
    : m_downstream(std::move(downstream))
    , m_maxBytes(maxBytes)
{
}

void ResponseSizeLimitSink::add(std::string_view bytes)
{
    // Counted before passing on, so the piece that crosses the limit never reaches the downstream.
    // With a limit of 10, pieces of 6 and 4 bytes pass and one more byte throws. A negative limit
    // switches the check off.
    m_receivedBytes += qint64(bytes.size());
    if (m_maxBytes >= 0 && m_receivedBytes > m_maxBytes)
        throw SourcePayloadTooLargeException(xtreamPayloadLimitMessage(m_maxBytes));
    if (m_downstream)
        m_downstream(bytes);
}

// --- JsonArrayObjectSplitter --------------------------------------------------------------------

JsonArrayObjectSplitter::JsonArrayObjectSplitter(Sink sink, JsonListLimits limits)
    : m_sink(std::move(sink))
    , m_limits(limits)
{
}

void JsonArrayObjectSplitter::feed(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size() && !m_done) {
        if (m_loneObjectMode || (m_arrayOpened && m_depth > 0))
            feedInsideElement(bytes, i);
        else if (m_arrayOpened)
            feedBetweenElements(bytes, i);
        else if (m_otherDocument)
            feedOtherDocument(bytes, i);
        else
            feedBeforeArray(bytes, i);
    }
    // Moved only after the loop, since the steps compute positions as m_offset + i. It grows by
    // the full piece even when the document ended inside it.
    m_offset += qint64(bytes.size());
}

void JsonArrayObjectSplitter::feedBeforeArray(std::string_view bytes, size_t& i)
{
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    while (i < bytes.size()) {
        const char c = bytes[i];
        // Only at the very start of the body, as some panels put it before their JSON.
        const qint64 at = m_offset + qint64(i);
        // The mark may be split between pieces: after EF BB in one, BF at offset 2 of the next
        // still matches, as two mark bytes were counted.
        if (at < qint64(kByteOrderMark.size()) && at == m_byteOrderMarkBytes && c == kByteOrderMark[size_t(at)]) {
            ++m_byteOrderMarkBytes;
            ++i;
            continue;
        }
        if (m_byteOrderMarkBytes > 0 && m_byteOrderMarkBytes < int(kByteOrderMark.size())) {
            // Part of a mark and then something else: not a document this reader knows.
            m_firstCharSeen = true;
            m_otherDocument = true;
            // The mark bytes were already consumed, so they are put back as the start of the text.
            // The current byte stays unread for feedOtherDocument.
            m_otherText.assign(kByteOrderMark.substr(0, size_t(m_byteOrderMarkBytes)));
            return;
        }
        if (isBlank(c)) {
            ++i;
            continue;
        }
        m_firstCharSeen = true;
        if (c == '[') {
            ++i;
            m_arrayOpened = true;
            return;
        }
        if (c == '<') {
            m_htmlSeen = true;
            m_done = true;
            return;
        }
        if (c == '{') {
            ++i;
            m_loneObjectMode = true;
            // The opening brace is consumed and stored here, so the depth starts at 1 and the
            // matching brace brings it to 0.
            m_depth = 1;
            m_buffer.clear();
            append("{");
            return;
        }
        // The index stays put, so this first character becomes part of the collected text.
        m_otherDocument = true;
        return;
    }
}

void JsonArrayObjectSplitter::feedOtherDocument(std::string_view bytes, size_t& i)
{
    const std::string_view rest = bytes.substr(i);
    i = bytes.size();
    // The min keeps the unsigned subtraction from wrapping. With 10 bytes of room, 10 more bytes
    // fit uncut; an eleventh marks the text as cut and ends reading.
    const size_t room = size_t(kOtherDocumentBytes) - std::min(m_otherText.size(), size_t(kOtherDocumentBytes));
    m_otherText.append(rest.substr(0, room));
    if (rest.size() > room) {
        m_otherTextCut = true;
        m_done = true;
    }
}

// Between elements, inside the array: commas, texts, numbers and literals, none of which is kept.
void JsonArrayObjectSplitter::feedBetweenElements(std::string_view bytes, size_t& i)
{
    while (i < bytes.size()) {
        const char c = bytes[i++];
        if (m_escapeNext) {
            m_escapeNext = false;
        } else if (m_inString) {
            if (c == '\\')
                m_escapeNext = true;
            else if (c == '"')
                m_inString = false;
        } else if (c == '"') {
            m_inString = true;
        } else if (c == '{') {
            // A shortcut for an element that lies whole in this piece: the reader answers how many
            // bytes it took, or 0 to leave the element to the slow path. At the element limit it
            // is skipped, so that finishElement raises the error, and the room is capped so that
            // an oversized element meets the check in append.
            if (m_reader && m_elements && m_elementCount < m_limits.maxElements) {
                const size_t at = i - 1;
                const size_t room =
                    std::min<size_t>(bytes.size() - at, size_t(std::max<qint64>(m_limits.maxElementBytes, 0)));
                const size_t taken = m_reader(bytes.substr(at, room));
                if (taken > 0) {
                    ++m_elementCount;
                    i = at + taken;
                    continue;
                }
            }
            m_depth = 1;
            m_buffer.clear();
            append("{");
            return;
        } else if (c == '}') {
            // One brace too many after an object: the next objects are still whole.
            if (m_strayBraces++ == 0)
                m_firstStrayBraceOffset = m_offset + qint64(i) - 1;
        } else if (c == '[') {
            throw SourceInvalidResponseException(
                QStringLiteral("Xtream list holds an array at byte offset %1 where objects were expected.")
                    .arg(m_offset + qint64(i) - 1));
        } else if (c == ']') {
            // Whatever follows the closing bracket is ignored.
            m_done = true;
            m_arrayClosed = true;
            return;
        }
    }
}

void JsonArrayObjectSplitter::feedInsideElement(std::string_view bytes, size_t& i)
{
    const char* const data = bytes.data();
    const size_t size = bytes.size();
    // Bytes are copied in one run from here to the element's end or the piece's end, not one at a
    // time.
    const size_t start = i;
    // The next quote from i on (size: none), kept across a run of escapes before it: looked for
    // again after every backslash, a long string of escapes took quadratic time.
    size_t quoteAt = 0;
    bool quoteKnown = false;
    while (i < size) {
        if (m_escapeNext) {
            m_escapeNext = false;
            ++i;
            continue;
        }
        if (m_inString) {
            // For the string bytes a\"b" the quote is first found at 2 and the backslash at 1. The
            // escaped quote is skipped, i becomes 3, and a new search finds the real end at 4.
            if (!quoteKnown || quoteAt < i) {
                const void* quote = std::memchr(data + i, '"', size - i);
                quoteAt = quote ? size_t(static_cast<const char*>(quote) - data) : size;
                quoteKnown = true;
            }
            const bool quote = quoteAt < size;
            const void* backslash = std::memchr(data + i, '\\', quoteAt - i);
            if (backslash) {
                i = size_t(static_cast<const char*>(backslash) - data) + 1;
                m_escapeNext = true;
            } else if (quote) {
                i = quoteAt + 1;
                m_inString = false;
            } else {
                // Neither quote nor backslash is left: the string runs on into the next piece,
                // with m_inString still set.
                i = size;
            }
            continue;
        }
        while (i < size && !kStructural[static_cast<unsigned char>(data[i])])
            ++i;
        if (i == size)
            break;
        const char c = data[i++];
        if (c == '"') {
            m_inString = true;
        } else if (c == '{') {
            // Only three bytes stop the scan, so the branch after this one is always a closing
            // brace.
            ++m_depth;
        } else if (--m_depth == 0) {
            append(bytes.substr(start, i - start));
            finishElement();
            return;
        }
    }
    // The element isn't finished; the next piece is appended after this part.
    append(bytes.substr(start, size - start));
}

void JsonArrayObjectSplitter::append(std::string_view part)
{
    // Checked before the copy, so the buffer never grows past the limit, even for an element that
    // never closes.
    if (qint64(m_buffer.size() + part.size()) > m_limits.maxElementBytes)
        throw SourcePayloadTooLargeException(QStringLiteral("Xtream list element exceeds the %1 safety limit.")
                                                 .arg(limitText(m_limits.maxElementBytes)));
    m_buffer.append(part);
}

void JsonArrayObjectSplitter::finishElement()
{
    if (m_loneObjectMode) {
        m_done = true;
        m_loneObject = m_parser.parseObject(m_buffer);
        m_buffer.clear();
        return;
    }
    // Thrown before the surplus element is handed on: with a limit of 3, three go out and the
    // fourth raises the error.
    if (++m_elementCount > m_limits.maxElements)
        throw SourcePayloadTooLargeException(
            QStringLiteral("Xtream list exceeds the %1 element safety limit.").arg(m_limits.maxElements));
    if (m_elements) {
        // The text handed over is the working buffer, cleared right after, so a receiver that
        // keeps it needs its own copy.
        m_elements(m_buffer);
        m_buffer.clear();
        return;
    }
    std::optional<FlatJsonObject> object = m_parser.parseObject(m_buffer);
    m_buffer.clear();
    // An element that doesn't parse is dropped without an error, though it has counted towards the
    // limit.
    if (object && m_sink)
        m_sink(std::move(*object));
}

} // namespace ostrel
