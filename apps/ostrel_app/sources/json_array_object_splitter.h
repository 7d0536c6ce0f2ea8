// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sources/flat_json_object.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// Bounds on one streamed list, so that a hostile panel or a compressed bomb cannot exhaust
// memory. Each breach fails with "PAYLOAD_TOO_LARGE" and a message naming the bound.
struct JsonListLimits {
    // Decoded body bytes (after gzip).
    qint64 maxTotalBytes = 256 * 1048576LL;
    // The text of one element (and of a lone object).
    qint64 maxElementBytes = 1048576;
    // Object elements cut from the array.
    qint64 maxElements = 500000;
};

// Counts the bytes passing to `downstream` and fails, without forwarding, the chunk that takes
// the total past `maxBytes` (a total equal to the cap passes).
class ResponseSizeLimitSink {
public:
    using Downstream = std::function<void(std::string_view)>;
    ResponseSizeLimitSink(qint64 maxBytes, Downstream downstream);

    // Throws SourcePayloadTooLargeException "Xtream response exceeds the <N> MB safety limit.".
    void add(std::string_view bytes);
    qint64 receivedBytes() const { return m_receivedBytes; }
    qint64 maxBytes() const { return m_maxBytes; }

private:
    Downstream m_downstream;
    qint64 m_maxBytes;
    qint64 m_receivedBytes = 0;
};

// Cuts the top-level objects out of a JSON array as its bytes arrive and decodes each alone,
// so that no whole-body text or tree is ever built. Chunk borders carry no meaning: all state
// lives here. Strings may hold braces, brackets and escaped quotes; objects may nest; top-level
// texts, numbers and literals are dropped, as are objects that do not decode. A "}" between
// elements is skipped (counted), so that the objects after it are kept; a top-level element that
// is an array is not a list of objects and throws SourceInvalidResponseException naming its
// offset.
//
// Before the array, one leading UTF-8 byte-order mark is skipped, then the first character other
// than blank decides: "[" opens the array, "<" is an HTML page (reading ends), "{" a lone object
// (read whole, kept in loneObject()); anything else is another document (a text, a number, a
// literal, plain text), whose first bytes are kept so that the caller can say what it was.
// Malformed UTF-8 inside an element is read leniently (U+FFFD).
class JsonArrayObjectSplitter {
public:
    using Sink = std::function<void(FlatJsonObject&&)>;
    // The bytes of another document kept at most.
    static constexpr qsizetype kOtherDocumentBytes = 65536;

    explicit JsonArrayObjectSplitter(Sink sink, JsonListLimits limits = {});

    // From now on each object element's text is handed on undecoded, in place of the sink's
    // object, for a reader that maps it straight away (and decides what does not decode). The
    // text lives until the call returns. A lone object is still decoded here.
    using ElementSink = std::function<void(std::string_view)>;
    void setElementSink(ElementSink elements) { m_elements = std::move(elements); }
    // With an element sink, each element that starts in a chunk is first offered to `reader`:
    // the bytes from its opening brace to the chunk's end (at most maxElementBytes). The reader
    // answers how many of them the element took, having read it, and the splitter goes on past
    // it without cutting it; or 0, and the element is cut as usual and handed to the sink. Only
    // for readers that take nothing but whole, valid JSON objects, whose end is where the
    // splitter would cut.
    using ElementReader = std::function<size_t(std::string_view)>;
    void setElementReader(ElementReader reader) { m_reader = std::move(reader); }

    // Feeds the next bytes of the body. Throws SourcePayloadTooLargeException when an element
    // passes maxElementBytes or the array passes maxElements, SourceInvalidResponseException for
    // an array inside the array.
    void feed(std::string_view bytes);

    bool isDone() const { return m_done; }
    // Anything but blanks and a byte-order mark was seen.
    bool anythingSeen() const { return m_firstCharSeen; }
    bool arrayOpened() const { return m_arrayOpened; }
    bool arrayClosed() const { return m_arrayClosed; }
    bool htmlSeen() const { return m_htmlSeen; }
    bool loneObjectMode() const { return m_loneObjectMode; }
    const std::optional<FlatJsonObject>& loneObject() const { return m_loneObject; }
    // The body is neither an array, an object nor a page: its first kOtherDocumentBytes bytes,
    // and whether there were more.
    bool otherDocument() const { return m_otherDocument; }
    std::string_view otherDocumentText() const { return m_otherText; }
    bool otherDocumentCut() const { return m_otherTextCut; }
    // Object elements cut so far (whether they decoded or not).
    qint64 elementCount() const { return m_elementCount; }
    // "}" skipped between elements, and the byte offset of the first (from the body's start).
    qint64 strayBraceCount() const { return m_strayBraces; }
    qint64 firstStrayBraceOffset() const { return m_firstStrayBraceOffset; }
    // Bytes the element buffer holds on to: bounded by the largest element, whatever the list.
    qsizetype bufferCapacity() const { return qsizetype(m_buffer.capacity()); }

private:
    void feedBeforeArray(std::string_view bytes, size_t& i);
    void feedInsideElement(std::string_view bytes, size_t& i);
    void feedBetweenElements(std::string_view bytes, size_t& i);
    void feedOtherDocument(std::string_view bytes, size_t& i);
    void append(std::string_view part);
    void finishElement();

    Sink m_sink;
    ElementSink m_elements;
    ElementReader m_reader;
    JsonListLimits m_limits;
    FlatJsonParser m_parser;
    std::string m_buffer;
    std::string m_otherText;
    // Bytes fed before the current chunk.
    qint64 m_offset = 0;
    int m_byteOrderMarkBytes = 0;
    bool m_arrayOpened = false;
    bool m_done = false;
    bool m_arrayClosed = false;
    bool m_inString = false;
    bool m_escapeNext = false;
    bool m_firstCharSeen = false;
    bool m_htmlSeen = false;
    bool m_loneObjectMode = false;
    bool m_otherDocument = false;
    bool m_otherTextCut = false;
    std::optional<FlatJsonObject> m_loneObject;
    qint64 m_depth = 0;
    qint64 m_elementCount = 0;
    qint64 m_strayBraces = 0;
    qint64 m_firstStrayBraceOffset = -1;
};

// Feeds one decoded chunk to the splitter.
inline void splitJsonArrayText(JsonArrayObjectSplitter& splitter, std::string_view chunk) { splitter.feed(chunk); }

} // namespace ostrel
