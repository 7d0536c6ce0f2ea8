// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/live_channel_entry.h"
#include "model/web_address_parser.h"
#include "sources/flat_json_object.h"
#include "sources/xtream/xtream_catalog.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostrel {

// Maps a panel's live stream objects straight from their JSON text to the channels that
// parseXtreamLiveStream makes of the decoded objects, without building the objects: a list holds
// hundreds of thousands of them, and the decode cost more than the mapping. It reads only the
// fields a channel needs and checks the rest is JSON. Text it cannot read with certainty
// (exponents, numbers past 18 digits, lone surrogates, escaped keys, nested values in the
// fields it maps, malformed UTF-8, deep nesting, anything not JSON) is decoded and mapped the
// usual way, so that the channel is the same whichever way it went.
// One per list; not thread-safe. `names` and `context` must outlive it.
class XtreamLiveStreamReader {
public:
    XtreamLiveStreamReader(const XtreamCategoryNames& names, const XtreamLiveContext& context);
    XtreamLiveStreamReader(const XtreamLiveStreamReader&) = delete;
    XtreamLiveStreamReader& operator=(const XtreamLiveStreamReader&) = delete;

    // The channel of one object's text; none when it is not an object or gives no channel.
    std::optional<LiveChannelEntry> read(std::string_view json);

    // Reads the object at the start of `bytes`, which may go on past it (a network chunk from an
    // element's opening brace): how many bytes the object took, its channel in `entry`. 0 when
    // the object goes on past `bytes` or is not text this reader is sure of; read() is then
    // given the object's text alone.
    size_t readLeading(std::string_view bytes, std::optional<LiveChannelEntry>& entry);

    // Objects that went through the decoder.
    qint64 decodedCount() const { return m_decodedCount; }

    enum class ValueKind : std::uint8_t { absent, null, boolean, integer, real, string };
    struct Value {
        ValueKind kind = ValueKind::absent;
        bool boolean = false;
        qint64 integer = 0;
        double real = 0;
        // A string unescaped, a number's or a literal's text.
        std::string_view bytes;
    };
    enum Field : int {
        streamId,
        name,
        categoryId,
        categoryName,
        streamIcon,
        epgChannelId,
        num,
        tvArchive,
        tvArchiveDuration,
        isAdult,
        fieldCount
    };

private:
    struct Category {
        std::optional<QString> id;
        // The group the category names give the id, with its display form and adult test.
        std::optional<QString> namedGroup;
        QString namedGroupName;
        bool namedGroupAdult = false;
    };
    struct Group {
        std::optional<QString> group;
        QString groupName;
        bool adult = false;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
    };
    template <typename T> using TextCache = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

    bool scan(std::string_view json);
    void map(std::optional<LiveChannelEntry>& out);
    std::optional<LiveChannelEntry> decodeAndMap(std::string_view json);
    const Category* categoryOf(const Value& value);
    const Group* groupOf(const Value& value);
    std::optional<QUrl> logoOf(const Value& value);
    QUrl streamAddressOf(qint64 streamId) const;

    const XtreamCategoryNames& m_names;
    const XtreamLiveContext& m_context;
    Value m_values[fieldCount];
    // Unescaped texts of the mapped fields, reused from one object to the next.
    std::string m_scratch[fieldCount];
    QString m_idPrefix;
    // The stream address up to the id, and its parsed scheme and authority when they can be
    // reused (else every address is parsed whole).
    QString m_streamText;
    QString m_streamPathHead;
    QUrl m_streamBase;
    bool m_streamBaseUsable = false;
    // The logo host last read, as WebAddressParser keeps it.
    std::string m_logoPrefix;
    QUrl m_logoBase;
    bool m_logoBaseUsable = false;
    WebAddressParser m_logoParser;
    TextCache<Category> m_categories;
    TextCache<Group> m_groups;
    Category m_uncachedCategory;
    Group m_uncachedGroup;
    FlatJsonParser m_parser;
    qint64 m_decodedCount = 0;
};

} // namespace ostrel
