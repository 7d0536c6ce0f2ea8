// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// A guide that cannot be read as XML (a cut document, a runaway tag, bad nesting).
class XmltvFormatError : public DataFormatError {
public:
    explicit XmltvFormatError(const QString& message)
        : DataFormatError(QStringLiteral("XMLTV: ") + message)
    {
    }
};

// Longest start or end tag accepted; guides carry short tags, so a longer one is a broken file.
inline constexpr std::size_t kXmltvMaxTagBytes = 1 << 20;

// One event of the tokenizer. Views stay valid only while the batch is being handled.
struct XmltvEvent {
    enum class Kind { startTag, endTag, text };
    Kind kind = Kind::text;
    std::string_view name; // start and end tags
    std::string_view attributes; // a start tag's raw attribute text
    bool selfClosing = false;
    std::string_view text; // character data, references already replaced; CDATA as written
};

using XmltvEventBatch = std::span<const XmltvEvent>;
using XmltvEventSink = std::function<void(XmltvEventBatch)>;

// Appends `raw` with the five predefined entities and the character references below U+110000
// replaced; any other reference stays as written.
void appendXmltvUnescaped(std::string& out, std::string_view raw);

// The value of the first attribute named exactly `name` in a start tag's raw attribute text,
// references replaced; none when there is no such attribute.
std::optional<std::string> xmltvAttribute(std::string_view attributes, std::string_view name);
std::optional<std::string> xmltvAttribute(const XmltvEvent& startTag, std::string_view name);

// A lenient incremental tokenizer over UTF-8 text: never reads a DTD or expands an entity of
// its own, takes a stray "<" or "&" as text, and skips comments, processing instructions and
// declarations. Text is handed on in bounded pieces, so a long text run never piles up.
class XmltvTokenizer {
public:
    void feed(std::string_view bytes, const XmltvEventSink& sink);
    // Hands on what is left; fails when the text ends inside a tag, comment or CDATA section.
    void finish(const XmltvEventSink& sink);

private:
    enum class Mode { text, comment, cdata, instruction, declaration };
    struct Pending {
        XmltvEvent::Kind kind;
        std::size_t nameBegin = 0, nameLength = 0;
        std::size_t attributesBegin = 0, attributesLength = 0;
        bool selfClosing = false;
        bool textInArena = false;
        std::size_t textBegin = 0, textLength = 0;
    };

    void run(bool atEnd, const XmltvEventSink& sink);
    void pushText(std::size_t begin, std::size_t end, bool unescape);
    void dispatch(const XmltvEventSink& sink);

    std::string m_buffer; // bytes not yet consumed
    std::string m_arena; // unescaped texts of the current batch
    std::vector<Pending> m_pending;
    std::vector<XmltvEvent> m_events;
    Mode m_mode = Mode::text;
    char m_quote = 0; // inside a declaration: the open quote
    int m_bracketDepth = 0; // inside a declaration: its internal subset
    bool m_started = false; // a leading byte-order mark was looked for
    // How far the waiting text or tag at the buffer's start was already scanned.
    std::size_t m_textScanned = 0;
    std::size_t m_tagScanned = 0;
    char m_tagQuote = 0;
};

} // namespace ostrel
