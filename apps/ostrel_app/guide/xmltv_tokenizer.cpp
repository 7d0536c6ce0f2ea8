// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/xmltv_tokenizer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ostrel {

namespace {

// Text without markup is handed on once this much is waiting, so one long run stays bounded.
constexpr std::size_t kTextPiece = 64 * 1024;
// A reference is short; looking further for its ";" would make "&&&&..." quadratic.
constexpr std::size_t kMaxReferenceLength = 32;

// The four characters XML counts as white space. std::isspace would also accept vertical tab and
// form feed, and its behaviour is undefined for a negative char.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Decides whether a "<" opens a tag or is plain text: "<b" is a tag, while "<3" and "< " are text.
// Bytes from 0x80 up count as letters, so a name may begin with a multi-byte UTF-8 character; the
// cast is needed because plain char may be signed, which would make that comparison fail.
bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

// Expects a code below 0x110000, which characterReference() ensures. The lead byte carries the top
// bits and each further byte six more: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code >= 0xD800 && code <= 0xDFFF)
        code = 0xFFFD; // a lone surrogate has no UTF-8 form
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

// The code point of "#123" or "#x7B"; none for anything else or for values past U+10FFFF.
std::optional<std::uint32_t> characterReference(std::string_view body)
{
    if (body.size() < 2 || body[0] != '#')
        return std::nullopt;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + std::uint32_t(digit);
        // Checked after each digit, so value stays below 0x110000 before the next multiplication
        // and cannot overflow 32 bits however many digits follow.
        if (value >= 0x110000)
            return std::nullopt;
    }
    return value;
}

// Turns std::search's "not found" result, which is the end pointer, into null so that callers can
// test it directly.
const char* findSequence(const char* from, const char* end, std::string_view needle)
{
    const auto* found = std::search(from, end, needle.begin(), needle.end());
    return found == end ? nullptr : found;
}

} // namespace

// Copies raw to out and replaces references in a single pass. The output is not scanned again, so
// "&amp;lt;" gives "&lt;" and not "<". raw must not be a view into out, since appending may move
// the storage of out.
void appendXmltvUnescaped(std::string& out, std::string_view raw)
{
    std::size_t i = 0;
    for (;;) {
        const std::size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            return;
        }
        out.append(raw.substr(i, amp - i));
        // One byte more than the longest accepted body, which leaves room for its ";".
        const std::string_view rest = raw.substr(amp + 1, kMaxReferenceLength + 1);
        const std::size_t semi = rest.find(';');
        if (semi != std::string_view::npos) {
            const std::string_view body = rest.substr(0, semi);
            char predefined = 0;
            if (body == "amp")
                predefined = '&';
            else if (body == "lt")
                predefined = '<';
            else if (body == "gt")
                predefined = '>';
            else if (body == "quot")
                predefined = '"';
            else if (body == "apos")
                predefined = '\'';
            if (predefined) {
                out.push_back(predefined);
                i = amp + 1 + semi + 1;
                continue;
            }
            if (const auto code = characterReference(body)) {
                appendUtf8(out, *code);
                i = amp + 1 + semi + 1;
                continue;
            }
        }
        out.push_back('&'); // not a reference we know: kept as written
        // Moves past the "&" alone, so a reference starting right behind it is still found:
        // "&&amp;" gives "&&".
        i = amp + 1;
    }
}

// Walks the attributes from the left, stepping over each value whole, so that text inside a value
// is not mistaken for a name: looking up "b" in a="b=1" b="2" gives "2". The first match wins if a
// name is repeated. An attribute written without "=" yields an empty string, while a missing one
// yields nullopt.
std::optional<std::string> xmltvAttribute(std::string_view attributes, std::string_view name)
{
    const std::size_t n = attributes.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && isSpace(attributes[i]))
            ++i;
        const std::size_t nameBegin = i;
        while (i < n && !isSpace(attributes[i]) && attributes[i] != '=')
            ++i;
        const std::string_view attributeName = attributes.substr(nameBegin, i - nameBegin);
        while (i < n && isSpace(attributes[i]))
            ++i;
        std::string_view value;
        if (i < n && attributes[i] == '=') {
            ++i;
            while (i < n && isSpace(attributes[i]))
                ++i;
            if (i < n && (attributes[i] == '"' || attributes[i] == '\'')) {
                const char quote = attributes[i++];
                const std::size_t valueBegin = i;
                // Without a closing quote the value runs to the end of the attribute text.
                while (i < n && attributes[i] != quote)
                    ++i;
                value = attributes.substr(valueBegin, i - valueBegin);
                if (i < n)
                    ++i;
            } else {
                const std::size_t valueBegin = i;
                while (i < n && !isSpace(attributes[i]))
                    ++i;
                value = attributes.substr(valueBegin, i - valueBegin);
            }
        } else if (attributeName.empty()) {
            ++i; // a stray "=" or quote: step over it
            continue;
        }
        if (attributeName == name) {
            std::string out;
            appendXmltvUnescaped(out, value);
            return out;
        }
    }
    return std::nullopt;
}

std::optional<std::string> xmltvAttribute(const XmltvEvent& startTag, std::string_view name)
{
    return xmltvAttribute(startTag.attributes, name);
}

// Appends to whatever the last run left unconsumed and scans on from there, so a tag or reference
// may be split between calls at any byte. The events reach the sink before feed() returns.
void XmltvTokenizer::feed(std::string_view bytes, const XmltvEventSink& sink)
{
    m_buffer.append(bytes);
    run(false, sink);
}

// Flushes the text that was being held back for more input, then uses the mode to see whether
// markup was left open. Events found in this last run are delivered before an error for an open
// comment, CDATA section or declaration is thrown. Element nesting is not tracked here, so a
// document with unclosed elements passes.
void XmltvTokenizer::finish(const XmltvEventSink& sink)
{
    run(true, sink);
    switch (m_mode) {
    case Mode::text:
        return;
    case Mode::comment:
        throw XmltvFormatError(QStringLiteral("the document ends inside a comment"));
    case Mode::cdata:
        throw XmltvFormatError(QStringLiteral("the document ends inside a CDATA section"));
    case Mode::instruction:
    case Mode::declaration:
        throw XmltvFormatError(QStringLiteral("the document ends inside a declaration"));
    }
}

// Queues the range [begin, end) of m_buffer as a text event, or nothing if it is empty. Text with
// an "&" is unescaped into m_arena; other text is not copied and stays in m_buffer. Positions are
// stored instead of pointers because m_arena may be reallocated as later texts are added to it.
void XmltvTokenizer::pushText(std::size_t begin, std::size_t end, bool unescape)
{
    if (end <= begin)
        return;
    Pending pending{XmltvEvent::Kind::text};
    const std::string_view raw(m_buffer.data() + begin, end - begin);
    if (unescape && raw.find('&') != std::string_view::npos) {
        pending.textInArena = true;
        pending.textBegin = m_arena.size();
        appendXmltvUnescaped(m_arena, raw);
        pending.textLength = m_arena.size() - pending.textBegin;
    } else {
        pending.textBegin = begin;
        pending.textLength = end - begin;
    }
    m_pending.push_back(pending);
}

// Turns the queued positions into string views once m_arena has stopped growing, and passes them
// to the sink as one batch; an empty queue makes no call. The views point into m_buffer and
// m_arena, so the sink must copy what it wants to keep and must not feed this tokenizer from
// inside the call.
void XmltvTokenizer::dispatch(const XmltvEventSink& sink)
{
    if (m_pending.empty())
        return;
    m_events.clear();
    m_events.reserve(m_pending.size());
    for (const Pending& pending : m_pending) {
        XmltvEvent event;
        event.kind = pending.kind;
        if (pending.kind == XmltvEvent::Kind::text) {
            const std::string& from = pending.textInArena ? m_arena : m_buffer;
            event.text = std::string_view(from.data() + pending.textBegin, pending.textLength);
        } else {
            event.name = std::string_view(m_buffer.data() + pending.nameBegin, pending.nameLength);
            event.attributes = std::string_view(m_buffer.data() + pending.attributesBegin, pending.attributesLength);
            event.selfClosing = pending.selfClosing;
        }
        m_events.push_back(event);
    }
    m_pending.clear();
    sink(m_events);
    m_events.clear();
    m_arena.clear();
}

// Scans the buffer as a state machine over m_mode, queuing events until the input is used up or a
// construct needs more bytes (waiting). It then dispatches the batch and drops the consumed bytes.
// p is the first unconsumed byte, and whatever must survive to the next run is either left in the
// buffer from p on or kept in members. With atEnd nothing may wait for more text: an unfinished
// tag throws, and that happens before dispatch(), so the events queued in the same run are not
// delivered.
void XmltvTokenizer::run(bool atEnd, const XmltvEventSink& sink)
{
    const char* d = m_buffer.data();
    const std::size_t n = m_buffer.size();
    std::size_t p = 0;
    if (!m_started) {
        // A byte order mark can only be recognised with three bytes at hand, so a shorter start
        // stays in the buffer. m_started makes this a one-time check; the same bytes later on are
        // ordinary text.
        if (n < 3 && !atEnd)
            return;
        if (n >= 3 && std::memcmp(d, "\xEF\xBB\xBF", 3) == 0)
            p = 3;
        m_started = true;
    }
    const auto tagTooLong = [] {
        return XmltvFormatError(QStringLiteral("a tag is longer than %1 bytes").arg(kXmltvMaxTagBytes));
    };
    bool waiting = false;
    while (p < n && !waiting) {
        switch (m_mode) {
        case Mode::text: {
            // m_textScanned counts from p, not from the buffer's start, and stays valid between
            // runs because the erase at the end moves p to index 0.
            const std::size_t from = std::min(n, p + m_textScanned);
            const auto* lt = static_cast<const char*>(std::memchr(d + from, '<', n - from));
            if (!lt) {
                std::size_t end = n;
                if (!atEnd) {
                    if (n - p < kTextPiece) {
                        m_textScanned = n - p; // no markup there: not scanned again
                        waiting = true;
                        break;
                    }
                    // Keep back a reference that the next piece may complete.
                    const std::size_t from = n - std::min<std::size_t>(n - p, kMaxReferenceLength + 2);
                    // The tail is 34 bytes at most: "&", a body of up to 32 and ";". If the buffer
                    // ends in "Tom &am", the text is cut before the "&", and "&am" waits so that a
                    // following "p; Jerry" completes it.
                    const std::string_view tail(d + from, n - from);
                    const std::size_t amp = tail.rfind('&');
                    if (amp != std::string_view::npos && tail.find(';', amp) == std::string_view::npos)
                        end = from + amp;
                }
                pushText(p, end, true);
                p = end;
                m_textScanned = 0;
                break;
            }
            m_textScanned = 0;
            const std::size_t at = std::size_t(lt - d);
            // The text ahead of the "<" is queued and consumed at once, so only the markup itself
            // has to wait if it is incomplete.
            pushText(p, at, true);
            p = at;
            const std::size_t avail = n - p;
            if (avail < 2) {
                if (!atEnd) {
                    waiting = true;
                    break;
                }
                pushText(p, p + 1, false);
                p += 1;
                break;
            }
            const char c = d[p + 1];
            // Nine bytes are the length of "<![CDATA[", the longer of the two openings compared
            // below.
            const std::string_view ahead(d + p, std::min<std::size_t>(avail, 9));
            if (c == '!') {
                constexpr std::string_view comment = "<!--";
                constexpr std::string_view cdata = "<![CDATA[";
                if (ahead.starts_with(comment)) {
                    m_mode = Mode::comment;
                    p += comment.size();
                } else if (ahead.starts_with(cdata)) {
                    m_mode = Mode::cdata;
                    p += cdata.size();
                } else if (!atEnd && (comment.starts_with(ahead) || cdata.starts_with(ahead))) {
                    waiting = true;
                } else {
                    m_mode = Mode::declaration;
                    m_quote = 0;
                    m_bracketDepth = 0;
                    p += 2;
                }
                break;
            }
            if (c == '?') {
                m_mode = Mode::instruction;
                p += 2;
                break;
            }
            if (c == '/') {
                // At least the "</" is skipped. m_tagScanned also counts from p, so a long tag
                // arriving in small pieces is not searched from its start each time.
                const std::size_t from = p + std::max<std::size_t>(2, m_tagScanned);
                const auto* gt = static_cast<const char*>(std::memchr(d + from, '>', n - from));
                if (!gt || std::size_t(gt - d) - p > kXmltvMaxTagBytes) {
                    if (avail > kXmltvMaxTagBytes)
                        throw tagTooLong();
                    if (atEnd)
                        throw XmltvFormatError(QStringLiteral("the document ends inside a tag"));
                    m_tagScanned = n - p;
                    waiting = true;
                    break;
                }
                m_tagScanned = 0;
                const std::size_t nameBegin = p + 2;
                std::size_t nameEnd = nameBegin;
                const std::size_t close = std::size_t(gt - d);
                // Trailing white space is not part of the name: "</title >" ends "title".
                while (nameEnd < close && !isSpace(d[nameEnd]))
                    ++nameEnd;
                Pending pending{XmltvEvent::Kind::endTag};
                pending.nameBegin = nameBegin;
                pending.nameLength = nameEnd - nameBegin;
                m_pending.push_back(pending);
                p = close + 1;
                break;
            }
            if (!isNameStart(c)) {
                pushText(p, p + 1, false); // a stray "<" in text
                p += 1;
                break;
            }
            // A tag cut between two pieces is scanned on from where the last piece ended.
            std::size_t close = p + std::max<std::size_t>(1, m_tagScanned);
            char quote = m_tagQuote;
            // A ">" inside a quoted value does not end the tag, as in <a b="x>y">, so the open
            // quote has to be followed, and kept in m_tagQuote when the tag is cut.
            while (close < n) {
                const char k = d[close];
                if (quote) {
                    if (k == quote)
                        quote = 0;
                } else if (k == '"' || k == '\'') {
                    quote = k;
                } else if (k == '>') {
                    break;
                }
                ++close;
            }
            if (close >= n || close - p > kXmltvMaxTagBytes) {
                if (avail > kXmltvMaxTagBytes)
                    throw tagTooLong();
                if (atEnd)
                    throw XmltvFormatError(QStringLiteral("the document ends inside a tag"));
                m_tagScanned = close - p;
                m_tagQuote = quote;
                waiting = true;
                break;
            }
            m_tagScanned = 0;
            m_tagQuote = 0;
            std::size_t innerEnd = close;
            Pending pending{XmltvEvent::Kind::startTag};
            // The byte before ">" exists and lies after the "<", since a name-start character was
            // required there. For <icon src="a"/> the name is "icon" and the attributes are the
            // text from the space to the closing quote, without the slash.
            if (d[innerEnd - 1] == '/') {
                pending.selfClosing = true;
                --innerEnd;
            }
            std::size_t nameEnd = p + 1;
            while (nameEnd < innerEnd && !isSpace(d[nameEnd]) && d[nameEnd] != '/')
                ++nameEnd;
            pending.nameBegin = p + 1;
            pending.nameLength = nameEnd - pending.nameBegin;
            pending.attributesBegin = nameEnd;
            pending.attributesLength = innerEnd - nameEnd;
            m_pending.push_back(pending);
            p = close + 1;
            break;
        }
        case Mode::comment:
        case Mode::instruction: {
            const std::string_view end = m_mode == Mode::comment ? "-->" : "?>";
            // The opening mark was consumed when the mode was entered, so its dashes cannot serve
            // as part of the end mark: "<!-->" leaves the comment open.
            if (const char* found = findSequence(d + p, d + n, end)) {
                p = std::size_t(found - d) + end.size();
                m_mode = Mode::text;
            } else {
                p = std::max(p, n - std::min(n, end.size() - 1)); // keep what may start the end mark
                waiting = true;
            }
            break;
        }
        case Mode::cdata: {
            if (const char* found = findSequence(d + p, d + n, "]]>")) {
                // CDATA content is literal, so it is passed on without unescaping: "&amp;" stays
                // five characters.
                pushText(p, std::size_t(found - d), false);
                p = std::size_t(found - d) + 3;
                m_mode = Mode::text;
            } else {
                // The last two bytes may be the start of a "]]>" cut between pieces, so they are
                // held back; everything before them is handed on, which keeps a long section from
                // piling up in the buffer.
                const std::size_t keep = std::max(p, n - std::min<std::size_t>(n, 2));
                pushText(p, keep, false);
                p = keep;
                waiting = true;
            }
            break;
        }
        case Mode::declaration: {
            // Bytes are consumed as they are read, with the quote and bracket depth kept in
            // members, so a declaration can span any number of pieces. A ">" inside quotes or
            // within the [...] of a DOCTYPE does not end it.
            while (p < n) {
                const char k = d[p++];
                if (m_quote) {
                    if (k == m_quote)
                        m_quote = 0;
                } else if (k == '"' || k == '\'') {
                    m_quote = k;
                } else if (k == '[') {
                    ++m_bracketDepth;
                } else if (k == ']') {
                    --m_bracketDepth;
                } else if (k == '>' && m_bracketDepth <= 0) {
                    m_mode = Mode::text;
                    break;
                }
            }
            break;
        }
        }
    }
    // Must come before the erase, because the events view bytes of m_buffer that the erase removes
    // or shifts.
    dispatch(sink);
    m_buffer.erase(0, p);
}

} // namespace ostrel
