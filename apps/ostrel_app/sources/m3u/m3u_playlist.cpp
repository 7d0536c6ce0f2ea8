// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/m3u/m3u_playlist.h"

#include "model/live_text_rules.h"
#include "model/web_address_parser.h"
#include "sources/address_scheme.h"
#include "sources/source_exception.h"
#include "titles/title_analysis.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ostrel {

namespace {

using namespace std::string_view_literals;

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool isAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length of the Unicode white space (or byte-order mark) encoded at the start of `s`, 0 when
// there is none: what a Unicode-aware trim removes beyond ASCII.
std::size_t unicodeSpaceAt(std::string_view s)
{
    const auto b = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; };
    if (b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0))
        return 2;
    if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80)
        return 3;
    if (b(0) == 0xE2 && b(1) == 0x80 &&
        ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
        return 3;
    if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F)
        return 3;
    if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80)
        return 3;
    if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        return 3;
    return 0;
}

// Trims white space at both ends, Unicode spaces and the byte-order mark included.
std::string_view trimmed(std::string_view s)
{
    for (;;) {
        if (!s.empty() && isAsciiSpace(static_cast<unsigned char>(s.front()))) {
            s.remove_prefix(1);
        } else if (!s.empty() && static_cast<unsigned char>(s.front()) >= 0x80) {
            const std::size_t n = unicodeSpaceAt(s);
            if (n == 0)
                break;
            s.remove_prefix(n);
        } else {
            break;
        }
    }
    for (;;) {
        if (!s.empty() && isAsciiSpace(static_cast<unsigned char>(s.back()))) {
            s.remove_suffix(1);
            continue;
        }
        if (!s.empty() && static_cast<unsigned char>(s.back()) >= 0x80) {
            bool cut = false;
            for (std::size_t n : {std::size_t(2), std::size_t(3)}) {
                if (s.size() >= n && unicodeSpaceAt(s.substr(s.size() - n)) == n) {
                    s.remove_suffix(n);
                    cut = true;
                    break;
                }
            }
            if (cut)
                continue;
        }
        break;
    }
    return s;
}

// Malformed sequences become U+FFFD.
QString text(std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

bool equalsNoCase(std::string_view a, std::string_view lowerB)
{
    if (a.size() != lowerB.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lowerB[i])
            return false;
    return true;
}

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// An integer as written (optional sign, digits); none when it is not one or does not fit.
std::optional<long long> parseInteger(std::string_view s)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<int> positiveInt(std::optional<std::string_view> value)
{
    if (!value)
        return std::nullopt;
    const auto n = parseInteger(trimmed(*value));
    if (!n || *n <= 0 || *n > INT_MAX)
        return std::nullopt;
    return int(*n);
}

// The attributes an "#EXTINF" line can carry.
enum Attr {
    groupTitle,
    tvgLogo,
    tvgId,
    tvgName,
    tvgChno,
    catchup,
    catchupDays,
    timeshift,
    tvgRec,
    catchupTime,
    catchupSource,
    attrCount
};

constexpr std::array<std::string_view, attrCount> kAttrNames = {
    "group-title"sv,  "tvg-logo"sv,  "tvg-id"sv,  "tvg-name"sv,     "tvg-chno"sv,       "catchup"sv,
    "catchup-days"sv, "timeshift"sv, "tvg-rec"sv, "catchup-time"sv, "catchup-source"sv,
};

// The raw values found on one line; left uninitialised but for the presence bits, as one is
// made per line.
struct AttrValues {
    std::array<const char*, attrCount> data;
    std::array<std::size_t, attrCount> size;
    unsigned present = 0;

    void set(std::size_t i, std::string_view value)
    {
        data[i] = value.data();
        size[i] = value.size();
        present |= 1u << i;
    }
    std::optional<std::string_view> operator[](std::size_t i) const
    {
        if (!(present & (1u << i)))
            return std::nullopt;
        return std::string_view(data[i], size[i]);
    }
};

// The next '"' or ',' at or after i (n when none): 16 bytes at a time where SSE2 is there.
inline std::size_t nextQuoteOrComma(const char* s, std::size_t i, std::size_t n)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i comma = _mm_set1_epi8(',');
    while (i + 16 <= n) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, comma)));
        if (mask != 0)
            return i + std::size_t(__builtin_ctz(unsigned(mask)));
        i += 16;
    }
#endif
    while (i < n && s[i] != '"' && s[i] != ',')
        ++i;
    return i;
}

// Names to look for on a line, with the names ending in each byte, so that a value is tried
// only against the names that can end right before it.
template <std::size_t N> struct AttrNames {
    static_assert(N <= 32);
    std::array<std::string_view, N> names;
    std::array<std::uint32_t, 256> endingIn{};

    constexpr explicit AttrNames(const std::array<std::string_view, N>& list)
        : names(list)
    {
        for (std::size_t k = 0; k < N; ++k)
            if (!list[k].empty())
                endingIn[static_cast<unsigned char>(list[k].back())] |= std::uint32_t(1) << k;
    }
};

// One walk over a line. Calls found(index of the name, raw value) for the first match of each
// name: every `="value"` is tried against each name still missing that ends right before it,
// which finds what a search for `name="[^"]+"` finds, name by name. A value closes at the next
// double quote, which may itself open the next `="` (as in `a="x=" b`). Answers where the first
// comma outside double quotes is (npos when none).
template <std::size_t N, typename Found>
std::size_t scanLine(std::string_view line, const AttrNames<N>& names, Found found)
{
    std::uint32_t missing = std::uint32_t((std::uint64_t(1) << N) - 1);
    std::size_t comma = std::string_view::npos;
    bool inQuotes = false;
    const char* const s = line.data();
    const std::size_t n = line.size();
    std::size_t open = 0; // where the value of the pending `="` starts; 0: none pending
    for (std::size_t i = 0; i < n; ++i) {
        i = nextQuoteOrComma(s, i, n);
        if (i >= n)
            break;
        if (s[i] == ',') {
            if (!inQuotes && comma == std::string_view::npos) {
                comma = i;
                if (missing == 0)
                    break;
            }
            continue;
        }
        inQuotes = !inQuotes;
        if (open != 0) {
            const std::size_t nameEnd = open - 2; // the "=" before the value
            if (i > open && nameEnd > 0) {
                std::uint32_t candidates = names.endingIn[static_cast<unsigned char>(s[nameEnd - 1])] & missing;
                while (candidates != 0) {
                    const unsigned k = unsigned(__builtin_ctz(candidates));
                    candidates &= candidates - 1;
                    const std::string_view name = names.names[k];
                    if (nameEnd < name.size() || std::memcmp(s + nameEnd - name.size(), name.data(), name.size()) != 0)
                        continue;
                    missing &= ~(std::uint32_t(1) << k);
                    found(k, std::string_view(s + open, i - open));
                }
            }
            open = 0;
        }
        if (missing != 0 && i > 0 && s[i - 1] == '=')
            open = i + 1;
    }
    return comma;
}

template <std::size_t N, typename Found>
void scanAttributes(std::string_view line, const std::array<std::string_view, N>& names, Found found)
{
    scanLine(line, AttrNames<N>(names), found);
}

constexpr AttrNames<attrCount> kExtinfNames(kAttrNames);

QString titleAfter(std::string_view line, std::size_t comma)
{
    if (comma == std::string_view::npos)
        return QStringLiteral("Untitled");
    const std::string_view rest = trimmed(line.substr(comma + 1));
    return rest.empty() ? QStringLiteral("Untitled") : text(rest);
}

AttrValues extinfAttributes(std::string_view line)
{
    AttrValues values;
    scanLine(line, kExtinfNames, [&](std::size_t i, std::string_view value) { values.set(i, value); });
    return values;
}

std::optional<QString> textOf(const std::optional<std::string_view>& raw)
{
    if (!raw)
        return std::nullopt;
    return text(trimmed(*raw));
}

std::optional<QString> catchupModeOf(const AttrValues& a)
{
    if (a[catchup]) {
        const std::string_view v = trimmed(*a[catchup]);
        // Literals: a mode on every entry of a playlist costs no text of its own.
        if (equalsNoCase(v, "default"sv))
            return QStringLiteral("default");
        if (equalsNoCase(v, "append"sv))
            return QStringLiteral("append");
        if (equalsNoCase(v, "shift"sv))
            return QStringLiteral("shift");
        if (equalsNoCase(v, "flussonic"sv))
            return QStringLiteral("flussonic");
        if (equalsNoCase(v, "xc"sv))
            return QStringLiteral("xc");
    }
    if (a[catchupSource])
        return QStringLiteral("default");
    return std::nullopt;
}

std::optional<int> catchupDaysOf(const AttrValues& a)
{
    for (Attr attr : {catchupDays, timeshift, tvgRec})
        if (auto days = positiveInt(a[attr]))
            return days;
    if (a[catchupTime]) {
        const auto seconds = parseInteger(trimmed(*a[catchupTime]));
        if (seconds && *seconds > 0) {
            // Rounded up without adding first, which would overflow near the top of the range.
            const long long days = *seconds / 86400 + (*seconds % 86400 != 0);
            if (days <= INT_MAX)
                return int(days);
        }
    }
    return std::nullopt;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Percent-decoded text; the raw segment when an escape is broken or the bytes are not UTF-8.
QString decodedSegment(std::string_view segment)
{
    if (segment.find('%') == std::string_view::npos)
        return text(segment);
    QByteArray bytes;
    bytes.reserve(qsizetype(segment.size()));
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            bytes.append(segment[i]);
            continue;
        }
        const int hi = i + 2 < segment.size() ? hexValue(segment[i + 1]) : -1;
        const int lo = hi >= 0 ? hexValue(segment[i + 2]) : -1;
        if (lo < 0)
            return text(segment);
        bytes.append(char(hi * 16 + lo));
        i += 2;
    }
    if (!QUtf8StringView(bytes).isValidUtf8())
        return text(segment);
    return QString::fromUtf8(bytes);
}

bool isAsciiAlnum16(char16_t c) { return c < 0x80 && isAsciiAlnum(char(c)); }

bool equalsNoCase(QStringView a, std::string_view lowerB)
{
    if (a.size() != qsizetype(lowerB.size()))
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t c = a[i].unicode();
        if (c >= 0x80 || lower(char(c)) != lowerB[std::size_t(i)])
            return false;
    }
    return true;
}

// A release-quality word (1080p, uhd, 4k, hdr, bluray, web-dl, remux...) standing apart from
// other ASCII letters and digits.
bool hasReleaseQualityWord(QStringView s)
{
    const auto freeAt = [&](qsizetype i) { return i >= s.size() || !isAsciiAlnum16(s[i].unicode()); };
    const auto isDigit = [&](qsizetype i) { return i < s.size() && s[i] >= u'0' && s[i] <= u'9'; };
    static constexpr std::array<std::string_view, 13> words = {
        "uhd"sv,   "4k"sv,     "hdr"sv,   "bluray"sv, "blu-ray"sv, "webrip"sv, "web-rip"sv,
        "webdl"sv, "web-dl"sv, "hdrip"sv, "brrip"sv,  "dvdrip"sv,  "remux"sv,
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (i > 0 && isAsciiAlnum16(s[i - 1].unicode()))
            continue;
        qsizetype d = 0;
        while (d < 5 && isDigit(i + d))
            ++d;
        if ((d == 3 || d == 4) && i + d < s.size() && (s[i + d] == u'p' || s[i + d] == u'P') && freeAt(i + d + 1))
            return true;
        const char16_t first = s[i].unicode() | 0x20;
        if (first != u'u' && first != u'4' && first != u'h' && first != u'b' && first != u'w' && first != u'd' &&
            first != u'r')
            continue;
        for (std::string_view w : words)
            if (i + qsizetype(w.size()) <= s.size() && equalsNoCase(s.sliced(i, qsizetype(w.size())), w) &&
                freeAt(i + qsizetype(w.size())))
                return true;
    }
    return false;
}

// Characters an authority (user info, host, port) may hold; bytes of UTF-8 host names too.
constexpr std::array<bool, 256> kAuthorityChars = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
    for (char c : std::string_view("-._~%!$&'()*+,;=:@[]"))
        t[static_cast<unsigned char>(c)] = true;
    return t;
}();

struct AddressParts {
    bool playable = false;
    std::string_view lastSegment; // of the path, still encoded; empty when the path is
};

// One walk over an address: an http or https scheme, an authority with a host, then the path up
// to "?" or "#".
AddressParts addressParts(std::string_view address)
{
    AddressParts parts;
    // A NUL would cut the address short wherever it is read as a C string.
    if (!address.empty() && std::memchr(address.data(), '\0', address.size()))
        return parts;
    std::size_t i = 0;
    if (address.size() > 7 && equalsNoCase(address.substr(0, 7), "http://"sv))
        i = 7;
    else if (address.size() > 8 && equalsNoCase(address.substr(0, 8), "https://"sv))
        i = 8;
    else
        return parts;
    const std::size_t n = address.size();
    std::size_t hostStart = i;
    for (; i < n; ++i) {
        const char c = address[i];
        if (c == '/' || c == '?' || c == '#')
            break;
        if (!kAuthorityChars[static_cast<unsigned char>(c)])
            return parts;
        if (c == '@')
            hostStart = i + 1;
    }
    // A host, not just a port.
    if (hostStart == i || address[hostStart] == ':')
        return parts;
    parts.playable = true;
    if (i >= n || address[i] != '/')
        return parts;
    // The path ends at "?" or "#"; its last segment follows its last "/".
    const char* const base = address.data();
    const char* end = base + n;
    if (const void* q = std::memchr(base + i, '?', n - i))
        end = static_cast<const char*>(q);
    if (const void* h = std::memchr(base + i, '#', std::size_t(end - base) - i))
        end = static_cast<const char*>(h);
    const char* slash = static_cast<const char*>(memrchr(base + i, '/', std::size_t(end - base) - i));
    const std::size_t segmentStart = std::size_t(slash - base) + 1;
    i = std::size_t(end - base);
    parts.lastSegment = address.substr(segmentStart, i - segmentStart);
    return parts;
}

bool isVideoFileSegment(std::string_view segment)
{
    const std::size_t dot = segment.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view ext = segment.substr(dot + 1);
    for (std::string_view video : {"mp4"sv, "mkv"sv, "avi"sv, "flv"sv, "m4v"sv})
        if (equalsNoCase(ext, video))
            return true;
    return false;
}

struct GroupWords {
    bool movie = false; // "movie", "film" or "vod"
    bool series = false; // "serie" (so "series" too) or "show"
};

// Plain substring tests in one walk; the words are ASCII, so ASCII case folding is enough, and
// the UTF-8 bytes of a group read as its text does.
GroupWords groupWords(std::string_view g)
{
    GroupWords words;
    const auto at = [&](std::size_t i, std::string_view word) {
        return i + word.size() <= g.size() && equalsNoCase(g.substr(i, word.size()), word);
    };
    for (std::size_t i = 0; i < g.size(); ++i) {
        switch (lower(g[i])) {
        case 'm':
            words.movie = words.movie || at(i, "movie"sv);
            break;
        case 'f':
            words.movie = words.movie || at(i, "film"sv);
            break;
        case 'v':
            words.movie = words.movie || at(i, "vod"sv);
            break;
        case 's':
            words.series = words.series || at(i, "serie"sv) || at(i, "show"sv);
            break;
        default:
            break;
        }
    }
    return words;
}

GroupWords groupWords(const std::optional<QString>& groupTitle)
{
    if (!groupTitle)
        return {};
    const QByteArray bytes = groupTitle->toUtf8();
    return groupWords(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

MediaKind entryKind(QStringView title, GroupWords g, bool file)
{
    // Reading the numbers costs most; only the rules that use them ask.
    const bool numbered = (file || g.movie || g.series) && parseSeasonEpisode(title).has_value();
    if (numbered && (file || g.movie || g.series))
        return MediaKind::episode;
    // A group named live, tv, news... gives live only without a file address, and without one
    // none of the rules below can give anything but live either: it needs no test.
    if (g.movie && file)
        return MediaKind::movie;
    if (g.series && (file || numbered))
        return MediaKind::episode;
    if (file && hasReleaseQualityWord(title))
        return MediaKind::movie;
    return MediaKind::live;
}

// The group of these bytes among the last ones read, added when new.
const M3uParseState::KnownGroup& knownGroup(M3uParseState& state, std::string_view bytes)
{
    const int count = int(state.knownGroups.size());
    for (int k = 0; k < count; ++k) {
        const int i = (state.lastKnownGroup + k) % count;
        const M3uParseState::KnownGroup& group = state.knownGroups[std::size_t(i)];
        if (group.bytes == bytes) {
            state.lastKnownGroup = i;
            return group;
        }
    }
    const int i = state.nextKnownGroup;
    state.nextKnownGroup = (i + 1) % count;
    state.lastKnownGroup = i;
    M3uParseState::KnownGroup& group = state.knownGroups[std::size_t(i)];
    group.bytes.assign(bytes);
    group.text = text(bytes);
    const GroupWords words = groupWords(bytes);
    group.namesMovies = words.movie;
    group.namesSeries = words.series;
    return group;
}

} // namespace

void M3uParseState::clearPending()
{
    title.reset();
    groupTitle.reset();
    tvgLogo.reset();
    tvgId.reset();
    tvgName.reset();
    tvgChno.reset();
    catchupMode.reset();
    catchupDays.reset();
    catchupSource.reset();
    pendingUnreadable = false;
}

bool isPlayableAddress(std::string_view address) { return addressParts(address).playable; }

QUrl validatedPlaylistUri(const SourceConfig& config)
{
    QString address = config.value(QStringLiteral("m3uUrl")).trimmed();
    const AddressScheme scheme = addressScheme(address);
    if (scheme == AddressScheme::other)
        throw SourceConfigException(QStringLiteral("Invalid source configuration."));
    if (!address.isEmpty() && scheme == AddressScheme::none)
        address.prepend(u"http://");
    const QByteArray bytes = address.toUtf8();
    // Pasted addresses often hold blanks or other characters to encode: taken as a browser would.
    QUrl url(address, QUrl::TolerantMode);
    if (address.isEmpty() || !isPlayableAddress(std::string_view(bytes.constData(), std::size_t(bytes.size()))) ||
        !url.isValid() || url.host().isEmpty())
        throw SourceConfigException(QStringLiteral("Invalid source configuration."));
    return url;
}

QString m3uEntryTitle(std::string_view line)
{
    return titleAfter(line, scanLine(line, AttrNames<0>({}), [](std::size_t, std::string_view) {}));
}

std::optional<QString> m3uAttribute(std::string_view line, std::string_view name)
{
    std::optional<QString> value;
    scanAttributes(line, std::array<std::string_view, 1>{name},
                   [&](std::size_t, std::string_view raw) { value = text(trimmed(raw)); });
    return value;
}

std::optional<QString> m3uHeaderGuideUrl(std::string_view line)
{
    std::array<std::optional<std::string_view>, 2> found;
    scanAttributes(line, std::array<std::string_view, 2>{"url-tvg"sv, "x-tvg-url"sv},
                   [&](std::size_t i, std::string_view raw) { found[i] = trimmed(raw); });
    const std::optional<std::string_view> list = found[0] ? found[0] : found[1];
    if (!list)
        return std::nullopt;
    std::string_view rest = *list;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = trimmed(rest.substr(0, comma));
        if (startsWith(part, "http://"sv) || startsWith(part, "https://"sv))
            return text(part);
        if (comma == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(comma + 1);
    }
}

std::optional<int> m3uChannelNumber(std::string_view line)
{
    std::optional<std::string_view> raw;
    scanAttributes(line, std::array<std::string_view, 1>{"tvg-chno"sv},
                   [&](std::size_t, std::string_view value) { raw = value; });
    return positiveInt(raw);
}

std::optional<QString> m3uCatchupMode(std::string_view line) { return catchupModeOf(extinfAttributes(line)); }

std::optional<int> m3uCatchupDays(std::string_view line) { return catchupDaysOf(extinfAttributes(line)); }

bool hasVideoFileExtension(std::string_view address) { return isVideoFileSegment(addressParts(address).lastSegment); }

MediaKind m3uEntryKind(QStringView title, const std::optional<QString>& groupTitle, std::string_view address)
{
    return entryKind(title, groupWords(groupTitle), hasVideoFileExtension(address));
}

void parseM3uLine(std::string_view rawLine, M3uParseState& state, QList<M3uEntry>& output)
{
    const std::string_view line = trimmed(rawLine);
    if (line.empty())
        return;
    if (line.front() == '#') {
        if (startsWith(line, "#EXTM3U"sv)) {
            state.markerSeen = true;
            if (!state.headerGuideUrl)
                state.headerGuideUrl = m3uHeaderGuideUrl(line);
        } else if (startsWith(line, "#EXTINF"sv)) {
            state.markerSeen = true;
            AttrValues a;
            const std::size_t comma =
                scanLine(line, kExtinfNames, [&](std::size_t i, std::string_view value) { a.set(i, value); });
            state.title = titleAfter(line, comma);
            state.groupTitle.reset();
            if (a[groupTitle]) {
                state.groupTitle = knownGroup(state, trimmed(*a[groupTitle])).text;
            }
            state.tvgLogo.reset();
            if (a[tvgLogo]) {
                const std::string_view logo = trimmed(*a[tvgLogo]);
                if (isPlayableAddress(logo))
                    state.tvgLogo = text(logo);
            }
            state.tvgId = textOf(a[tvgId]);
            state.tvgName.reset();
            if (a[tvgName]) {
                // Most names repeat the title: then they share its text.
                const std::string_view name = trimmed(*a[tvgName]);
                const std::string_view titleBytes =
                    comma == std::string_view::npos ? std::string_view() : trimmed(line.substr(comma + 1));
                state.tvgName = name == titleBytes && !name.empty() ? *state.title : text(name);
            }
            state.tvgChno = positiveInt(a[tvgChno]);
            state.catchupMode = catchupModeOf(a);
            state.catchupDays = catchupDaysOf(a);
            state.catchupSource = textOf(a[catchupSource]);
            state.pendingUnreadable = false;
        }
        return; // any other "#" line leaves the pending values alone
    }
    const AddressParts address = addressParts(line);
    if (!address.playable)
        return;
    if (state.pendingUnreadable) {
        // Its "#EXTINF" line could not be read: without its title and group the entry would be
        // misnamed and misfiled.
        state.clearPending();
        ++state.unreadableEntries;
        return;
    }

    // Filled where it lies in the list: no move and no second destruction per entry.
    M3uEntry& entry = output.emplaceBack();
    entry.url = text(line);
    if (state.title) {
        entry.title = std::move(*state.title);
    } else {
        entry.title = address.lastSegment.empty() ? entry.url : decodedSegment(address.lastSegment);
    }
    // The pending group is the last group read, whose words were read with it.
    const M3uParseState::KnownGroup& known = state.knownGroups[std::size_t(state.lastKnownGroup)];
    const GroupWords words = state.groupTitle && state.groupTitle->constData() == known.text.constData()
                                 ? GroupWords{known.namesMovies, known.namesSeries}
                                 : groupWords(state.groupTitle);
    entry.kind = entryKind(entry.title, words, isVideoFileSegment(address.lastSegment));
    entry.groupTitle = std::move(state.groupTitle);
    entry.tvgLogo = std::move(state.tvgLogo);
    entry.tvgId = std::move(state.tvgId);
    entry.tvgName = std::move(state.tvgName);
    entry.tvgChno = state.tvgChno;
    entry.catchupMode = std::move(state.catchupMode);
    entry.catchupDays = state.catchupDays;
    entry.catchupSource = std::move(state.catchupSource);
    state.clearPending();
}

void throwNotAnM3uPlaylist()
{
    throw SourceInvalidResponseException(
        QStringLiteral("Response is not an M3U playlist (no #EXTM3U/#EXTINF marker) — likely a login/error page "
                       "served with HTTP 200."));
}

M3uPlaylistReader::M3uPlaylistReader(M3uParseState& state, M3uReadLimits limits)
    : m_state(state)
    , m_limits(limits)
{
}

void M3uPlaylistReader::dropLongLine(std::string_view head)
{
    const std::string_view start = trimmed(head);
    if (start.empty())
        return;
    if (start.front() == '#') {
        if (startsWith(start, "#EXTM3U"sv)) {
            m_state.markerSeen = true;
        } else if (startsWith(start, "#EXTINF"sv)) {
            m_state.markerSeen = true;
            m_state.clearPending();
            m_state.pendingUnreadable = true;
        }
        return;
    }
    // An address line: the entry it ends is lost. Anything else is ignored, as a short line would be.
    if ((start.size() >= 7 && equalsNoCase(start.substr(0, 7), "http://"sv)) ||
        (start.size() >= 8 && equalsNoCase(start.substr(0, 8), "https://"sv))) {
        m_state.clearPending();
        ++m_state.unreadableEntries;
    }
}

void M3uPlaylistReader::line(std::string_view text, QList<M3uEntry>& output)
{
    if (qsizetype(text.size()) > m_limits.maxLineBytes)
        dropLongLine(text.substr(0, std::size_t(m_limits.maxLineBytes)));
    else
        parseM3uLine(text, m_state, output);
}

void M3uPlaylistReader::feed(std::string_view bytes, QList<M3uEntry>& output)
{
    m_bytes += qint64(bytes.size());
    if (m_bytes > m_limits.maxPlaylistBytes)
        throw SourcePayloadTooLargeException(
            QStringLiteral("Playlist larger than %1 bytes.").arg(m_limits.maxPlaylistBytes));
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const std::size_t limit = std::size_t(std::max<qsizetype>(m_limits.maxLineBytes, 0));
    // The next LF and CR at or after p; recomputed only once passed, so each byte is looked at
    // by memchr once per kind.
    const char* lf = nullptr;
    const char* cr = nullptr;
    const auto find = [&](const char*& at, char c) {
        if (at == end || (at && at >= p))
            return;
        at = static_cast<const char*>(std::memchr(p, c, std::size_t(end - p)));
        if (!at)
            at = end;
    };
    while (p < end) {
        find(lf, '\n');
        find(cr, '\r');
        const char* stop = lf < cr ? lf : cr;
        if (m_skipping) {
            if (stop == end)
                return;
            m_skipping = false;
        } else if (m_carry.empty() && stop != end) {
            line(std::string_view(p, std::size_t(stop - p)), output);
        } else {
            // The carried line goes on: kept while it fits, else only its first bytes, which
            // tell what it was, and the rest is dropped up to its end.
            const std::size_t room = limit - std::min(m_carry.size(), limit);
            const std::size_t length = std::size_t(stop - p);
            if (length > room) {
                m_carry.append(p, room);
                dropLongLine(m_carry);
                m_carry.clear();
                m_skipping = stop == end;
            } else {
                m_carry.append(p, length);
                if (stop != end) {
                    line(m_carry, output);
                    m_carry.clear();
                }
            }
            if (stop == end)
                return;
        }
        // CR LF is one terminator; a CR at the end of a piece followed by LF in the next gives
        // one empty line, which reads as nothing.
        p = stop + 1;
        if (*stop == '\r' && p < end && *p == '\n')
            ++p;
    }
}

void M3uPlaylistReader::finish(QList<M3uEntry>& output)
{
    m_skipping = false;
    if (!m_carry.empty()) {
        const std::string last = std::move(m_carry);
        m_carry.clear();
        line(last, output);
    }
}

void M3uPlaylistReader::requireMarker() const
{
    if (!m_state.markerSeen)
        throwNotAnM3uPlaylist();
}

LiveChannelEntry m3uChannelToLiveEntry(const M3uEntry& entry, const SourceFetchOptions& options)
{
    LiveChannelEntry live;
    live.id = QStringLiteral("m3u_") + entry.url;
    if (options.sourceId)
        live.id.prepend(*options.sourceId + QLatin1Char(':'));
    live.name = cleanChannelName(entry.title);
    live.groupName = entry.groupTitle ? *entry.groupTitle : QStringLiteral("Ungrouped");
    // A playlist's streams, and apart from them its logos, mostly come from one host each.
    thread_local WebAddressParser streamParser;
    thread_local WebAddressParser logoParser;
    live.streamUrl = streamParser.parse(entry.url);
    live.sourceId = options.sourceId;
    live.sourceName = options.sourceName;
    if (entry.tvgLogo)
        live.logoUrl = logoParser.parse(*entry.tvgLogo);
    live.epgChannelId = entry.tvgId;
    live.epgChannelName = entry.tvgName;
    live.protocol = detectStreamProtocol(entry.url);
    live.channelNumber = entry.tvgChno;
    live.catchupDays = entry.catchupDays;
    if (!live.catchupDays && entry.catchupMode)
        live.catchupDays = 7;
    live.catchupType = entry.catchupMode;
    live.catchupSource = entry.catchupSource;
    live.isAdult = isAdultLabel(entry.groupTitle) || isAdultLabel(entry.title);
    return live;
}

QString cleanChannelName(const QString& rawName)
{
    QString cleaned = tidyLiveLabel(rawName);
    return cleaned.isEmpty() ? rawName.trimmed() : cleaned;
}

} // namespace ostrel
