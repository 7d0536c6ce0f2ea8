// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/xtream/xtream_live_reader.h"

#include "model/live_text_rules.h"
#include "sources/m3u/m3u_playlist.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The scanner's steps are small and taken tens of times an object.
#if defined(__GNUC__)
#define OSTREL_INLINE inline __attribute__((always_inline))
#else
// Without the attribute, inlining is left to the compiler's judgement; the scanner gives the same
// results either way.
#define OSTREL_INLINE inline
#endif

namespace ostrel {

namespace {

using Value = XtreamLiveStreamReader::Value;
using ValueKind = XtreamLiveStreamReader::ValueKind;
using Field = XtreamLiveStreamReader::Field;

// Beyond this a nested value is left to the decoder.
constexpr int kMaxDepth = 32;
// Past this many entries a cache stops growing: a list with that many categories pays the texts.
constexpr size_t kMaxCached = 4096;

// The entry made once for `bytes`, or made afresh each time once the cache is full.
template <typename Cache, typename Entry, typename Make>
const Entry* cachedOrMade(Cache& cache, Entry& uncached, std::string_view bytes, const Make& make)
{
    // The entry depends on the bytes alone, so `make` must not use anything else that differs
    // between two values with the same bytes.
    const auto found = cache.find(bytes);
    if (found != cache.end())
        return &found->second;
    // A full cache still answers for the entries it holds. A new one goes into `uncached`, which
    // the next such miss overwrites, so the caller must be done with the pointer before it asks
    // the same cache again.
    if (cache.size() >= kMaxCached) {
        uncached = make();
        return &uncached;
    }
    // The key is copied into a string of its own because `bytes` views the caller's JSON or a
    // scratch buffer, and both are gone or rewritten by the next object.
    return &cache.emplace(std::string(bytes), make()).first->second;
}

// The four blanks JSON allows between tokens. The wider isAsciiBlank also takes vertical tab and
// form feed; it is meant for trimming text, and used between tokens it would accept text that is
// not JSON.
bool isJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// What may follow a number or a literal.
bool endsAtom(char c) { return c == ',' || c == '}' || c == ']' || isJsonBlank(c); }
// The cast is needed where char is signed: there a byte such as 0xC3 is negative and would never
// compare as 0x80 or more.
bool isHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Gives the index of a mapped key in both the values and the scratch buffers, or -1 for a key
// whose value is only skipped. Switching on the length first leaves at most two comparisons. A new
// field needs its name under the right length, or it is silently skipped.
int fieldOf(std::string_view key)
{
    switch (key.size()) {
    case 3:
        return key == "num" ? Field::num : -1;
    case 4:
        return key == "name" ? Field::name : -1;
    case 8:
        return key == "is_adult" ? Field::isAdult : -1;
    case 9:
        return key == "stream_id" ? Field::streamId : -1;
    case 10:
        return key == "tv_archive" ? Field::tvArchive : -1;
    case 11:
        return key == "category_id" ? Field::categoryId : key == "stream_icon" ? Field::streamIcon : -1;
    case 13:
        return key == "category_name" ? Field::categoryName : -1;
    case 14:
        return key == "epg_channel_id" ? Field::epgChannelId : -1;
    case 19:
        return key == "tv_archive_duration" ? Field::tvArchiveDuration : -1;
    default:
        return -1;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes one code point as one to four bytes. U+00E9, for example, takes the second branch: 0xC0 |
// 3 gives C3 and 0x80 | 0x29 gives A9. Surrogate halves must not come here; string() joins or
// refuses them first.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// One pass over an object's text that accepts only JSON it is sure of: any doubt answers false,
// and the caller decodes instead.
class Scanner {
public:
    // Nothing is copied: the values filled in hold views into `json` or into `scratch`, so both
    // must stay unchanged until the values have been read. Both arrays are indexed by fieldOf().
    Scanner(std::string_view json, Value* values, std::string* scratch)
        : m_p(json.data())
        , m_end(json.data() + json.size())
        , m_values(values)
        , m_scratch(scratch)
    {
    }

    // With `leading`, the object may be followed by anything: it ends at its closing brace.
    bool object(bool leading = false)
    {
        m_leading = leading;
        blanks();
        if (m_p == m_end || *m_p != '{')
            return false;
        ++m_p;
        blanks();
        // An empty object is accepted with every value left as it was, which the reader has set to
        // absent.
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return finished();
        }
        while (true) {
            if (m_p == m_end || *m_p != '"')
                return false;
            ++m_p;
            std::string_view key;
            // A key with an escape may unescape to a mapped one.
            if (!string(nullptr, &key, false))
                return false;
            blanks();
            if (m_p == m_end || *m_p != ':')
                return false;
            ++m_p;
            blanks();
            // A mapped key that comes twice overwrites its value, so the last one counts. Skipped
            // values are still checked as JSON, since a fault in one of them makes the whole
            // object doubtful.
            const int field = fieldOf(key);
            if (field >= 0 ? !mappedValue(m_values[field], m_scratch[field]) : !skipAtomOrValue())
                return false;
            blanks();
            if (m_p == m_end)
                return false;
            // The loop goes back to expecting a quote, so a comma right before the closing brace
            // is refused.
            if (*m_p == ',') {
                ++m_p;
                blanks();
                continue;
            }
            if (*m_p != '}')
                return false;
            ++m_p;
            return finished();
        }
    }

    // Counts from the start of the text, blanks before the object included, up to just past its
    // closing brace. It has a meaning only after object() has answered true.
    size_t consumed() const { return size_t(m_p - m_begin); }

private:
    // Bytes past ASCII are let through one by one while scanning and checked here together, over
    // the scanned text only. Pure ASCII skips the check. What follows a leading object is not
    // looked at, so it may be cut in the middle of a character.
    bool finished()
    {
        if (!m_leading) {
            blanks();
            if (m_p != m_end)
                return false;
        }
        return !m_highSeen || simdjson::validate_utf8(m_begin, size_t(m_p - m_begin));
    }

    OSTREL_INLINE void blanks()
    {
        while (m_p < m_end && isJsonBlank(*m_p))
            ++m_p;
    }

    // Fills in the kind and whatever that kind needs. A nested value under a mapped key is
    // refused, which leaves the whole object to the decoder. After a refusal the value may be half
    // filled, so no caller may read the values of a failed scan.
    OSTREL_INLINE bool mappedValue(Value& value, std::string& scratch)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"':
            ++m_p;
            value.kind = ValueKind::string;
            return string(&scratch, &value.bytes, true);
        case 't':
            // A literal's bytes are its text, as readTrimmedText gives it.
            value.kind = ValueKind::boolean;
            value.boolean = true;
            // The view is set before the word is checked. If literal() then refuses, the scan
            // fails and the view is never read.
            value.bytes = std::string_view(m_p, 4);
            return literal("true");
        case 'f':
            value.kind = ValueKind::boolean;
            value.boolean = false;
            value.bytes = std::string_view(m_p, 5);
            return literal("false");
        case 'n':
            // `bytes` is not touched and may still view an earlier object's text, so readers have
            // to look at the kind first.
            value.kind = ValueKind::null;
            return literal("null");
        case '{':
        case '[':
            return false;
        default:
            return number(&value);
        }
    }

    // An unmapped field's value: its strings, numbers and literals inline, nested values apart.
    OSTREL_INLINE bool skipAtomOrValue()
    {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"':
            ++m_p;
            return string(nullptr, nullptr, true);
        case '[':
        case '{':
            return skipValue(1);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number(nullptr);
        }
    }

    // Checks and steps over one value, calling itself for nested ones. `depth` is 1 for the
    // outermost array or object, so containers up to 31 deep pass and the 32nd is refused. This
    // bounds the stack that a hostile or broken list can use.
    bool skipValue(int depth)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"':
            ++m_p;
            return string(nullptr, nullptr, true);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        case '[': {
            if (depth >= kMaxDepth)
                return false;
            ++m_p;
            blanks();
            if (m_p < m_end && *m_p == ']') {
                ++m_p;
                return true;
            }
            while (true) {
                // After a comma another value must follow, so "[1,]" fails here: the closing
                // bracket is taken for a number and number() refuses it.
                if (!skipValue(depth + 1))
                    return false;
                blanks();
                if (m_p == m_end)
                    return false;
                if (*m_p == ']') {
                    ++m_p;
                    return true;
                }
                if (*m_p++ != ',')
                    return false;
                blanks();
            }
        }
        case '{': {
            if (depth >= kMaxDepth)
                return false;
            ++m_p;
            blanks();
            if (m_p < m_end && *m_p == '}') {
                ++m_p;
                return true;
            }
            while (true) {
                // Keys inside nested objects may hold escapes, unlike those of the outer object,
                // because they are never compared with a field name.
                if (m_p == m_end || *m_p++ != '"' || !string(nullptr, nullptr, true))
                    return false;
                blanks();
                if (m_p == m_end || *m_p++ != ':')
                    return false;
                blanks();
                if (!skipValue(depth + 1))
                    return false;
                blanks();
                if (m_p == m_end)
                    return false;
                if (*m_p == '}') {
                    ++m_p;
                    return true;
                }
                if (*m_p++ != ',')
                    return false;
                blanks();
            }
        }
        default:
            return number(nullptr);
        }
    }

    OSTREL_INLINE bool literal(std::string_view word)
    {
        // The comparison is <= because the byte after the word is read next. A literal that ends
        // the text is refused, which loses nothing: the object around it would lack its closing
        // brace.
        if (size_t(m_end - m_p) <= word.size() || std::memcmp(m_p, word.data(), word.size()) != 0)
            return false;
        m_p += word.size();
        return endsAtom(*m_p);
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)? followed by a delimiter; exponents, "-0" and numbers past 18
    // digits are the decoder's.
    OSTREL_INLINE bool number(Value* value)
    {
        const char* const start = m_p;
        const bool negative = m_p < m_end && *m_p == '-';
        if (negative)
            ++m_p;
        if (m_p == m_end)
            return false;
        // Only the zero is taken, so in "012" the 1 is left standing and the delimiter check below
        // refuses it. That same check turns away exponents, since 'e' ends no number.
        if (*m_p == '0') {
            ++m_p;
        } else if (*m_p >= '1' && *m_p <= '9') {
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        } else {
            return false;
        }
        const size_t wholeDigits = size_t(m_p - start) - (negative ? 1 : 0);
        bool real = false;
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            const char* const fraction = m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
            if (m_p == fraction)
                return false;
            real = true;
        }
        if (m_p == m_end || !endsAtom(*m_p))
            return false;
        const std::string_view literal(start, size_t(m_p - start));
        if (!real) {
            // Eighteen digits come to less than 10^18, well inside qint64, so the sum below cannot
            // overflow. The digit limit holds for skipped numbers too, while "-0" is only refused
            // where the value is kept.
            if (wholeDigits > 18 || (value && literal == "-0"))
                return false;
            if (value) {
                qint64 n = 0;
                // For "-42" the sign is cut off, 4 and then 42 are built up, and the sign is put
                // back at the end. `bytes` keeps the spelling, which textOf() uses.
                for (const char c : literal.substr(negative ? 1 : 0))
                    n = n * 10 + (c - '0');
                value->kind = ValueKind::integer;
                value->integer = negative ? -n : n;
                value->bytes = literal;
            }
            return true;
        }
        // The decoder's reading of a real with more digits than a double holds is its own.
        if (literal.size() - (negative ? 1 : 0) > 18)
            return false;
        // The length limit above counts the decimal point, so at most 17 digits get here.
        // from_chars does not depend on the locale, so the point is read as one everywhere.
        if (value) {
            double d = 0;
            const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), d);
            if (error != std::errc() || end != literal.data() + literal.size() || !std::isfinite(d))
                return false;
            value->kind = ValueKind::real;
            value->real = d;
            value->bytes = literal;
        }
        return true;
    }

    // The rest of a string after its opening quote. With `scratch`, escapes are unescaped into it
    // when there are any; `out` gets the text. Without `escapesAllowed` a backslash gives up.
    OSTREL_INLINE bool string(std::string* scratch, std::string_view* out, bool escapesAllowed)
    {
        // `start` serves text without escapes, which is returned as a view with no copy. `segment`
        // marks the first byte not yet copied to `scratch`. A caller that passes `out` without
        // `scratch` must forbid escapes, as object() does for keys, because an escaped text is put
        // together in `scratch`.
        const char* const start = m_p;
        const char* segment = m_p;
        bool escaped = false;
        while (true) {
            next();
            if (m_p == m_end)
                return false;
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                if (out) {
                    if (escaped) {
                        scratch->append(segment, m_p);
                        *out = *scratch;
                    } else {
                        *out = std::string_view(start, size_t(m_p - start));
                    }
                }
                ++m_p;
                return true;
            }
            // The byte stays part of the current segment. Whether it belongs to well-formed UTF-8
            // is settled in finished().
            if (c >= 0x80) {
                m_highSeen = true;
                ++m_p;
                continue;
            }
            if (c != '\\' || !escapesAllowed)
                return false; // a control character, or an escaped key
            if (scratch) {
                // Cleared at the first escape only: the buffer still holds an earlier object's
                // text, while later escapes in this string must add to what is there.
                if (!escaped)
                    scratch->clear();
                scratch->append(segment, m_p);
            }
            escaped = true;
            ++m_p;
            if (m_p == m_end)
                return false;
            const char e = *m_p++;
            char plain = 0;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                plain = e;
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u': {
                int unit = 0;
                if (!hex4(unit))
                    return false;
                char32_t code = char32_t(unit);
                // A low surrogate with no high one before it stands for no character.
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return false;
                // A high surrogate needs an escaped low one right behind it. D83D with DE00 gives
                // 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    int low = 0;
                    if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                        return false;
                    m_p += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
                }
                if (scratch)
                    appendUtf8(*scratch, code);
                // The next copy starts after the escape, so its raw characters never reach the
                // text. The code point is already appended, hence the jump past the
                // single-character step below.
                segment = m_p;
                continue;
            }
            default:
                return false;
            }
            if (scratch)
                *scratch += plain;
            segment = m_p;
        }
    }

    // Reads exactly four hex digits, so "00e9" gives 14 * 16 + 9 = 233. The position moves only
    // when all four are good.
    bool hex4(int& unit)
    {
        if (m_end - m_p < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(m_p[i]);
            if (h < 0)
                return false;
            unit = unit * 16 + h;
        }
        m_p += 4;
        return true;
    }

    // Moves to the next quote, backslash, control character or byte past ASCII in a string.
    OSTREL_INLINE void next()
    {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(0x20);
        // Whole blocks only, so a load never reads past the end; the last 15 bytes or fewer are
        // left to the loop below.
        while (m_end - m_p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_p));
            // Signed: bytes past ASCII count as below the space.
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                             _mm_cmplt_epi8(bytes, space));
            // Bit i of the mask stands for byte i, so the count of trailing zeros is the distance
            // to the first special byte. That count is undefined for 0, which is why the mask is
            // tested first.
            const int mask = _mm_movemask_epi8(special);
            if (mask != 0) {
                m_p += __builtin_ctz(unsigned(mask));
                return;
            }
            m_p += 16;
        }
#endif
        // Must stop at the same bytes as the block test above. string() refuses a stop it does not
        // know, so a difference would make the result depend on where in the text a byte lies.
        while (m_p < m_end) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                return;
            ++m_p;
        }
    }

    const char* m_p;
    const char* const m_end;
    // Has to stay declared after m_p: members are initialised in the order of declaration, and
    // this one copies the starting position from it.
    const char* const m_begin = m_p;
    Value* m_values;
    std::string* m_scratch;
    bool m_highSeen = false;
    bool m_leading = false;
};

// The bytes readTrimmedText starts from: ASCII blanks cut.
std::string_view asciiTrimmed(std::string_view bytes)
{
    // Only the view shrinks; a text of nothing but blanks comes out empty.
    while (!bytes.empty() && isAsciiBlank(bytes.front()))
        bytes.remove_prefix(1);
    while (!bytes.empty() && isAsciiBlank(bytes.back()))
        bytes.remove_suffix(1);
    return bytes;
}

// readTrimmedText of a scanned value.
std::optional<QString> textOf(const Value& value)
{
    QString text;
    switch (value.kind) {
    case ValueKind::absent:
    case ValueKind::null:
        return std::nullopt;
    case ValueKind::boolean:
        return value.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case ValueKind::integer:
    case ValueKind::real:
    case ValueKind::string: {
        const std::string_view bytes = asciiTrimmed(value.bytes);
        text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        // Only an edge byte past ASCII can belong to a Unicode blank, such as the no-break space
        // C2 A0, so the second trim is left out for all other texts.
        if (!bytes.empty() && (isHigh(bytes.front()) || isHigh(bytes.back())))
            text = std::move(text).trimmed();
        break;
    }
    }
    // Blank text counts as missing, so callers need no check of their own for empty strings.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// readIntField of a scanned value.
std::optional<qint64> integerOf(const Value& value)
{
    switch (value.kind) {
    case ValueKind::integer:
        return value.integer;
    case ValueKind::real:
        // The bound lies below 2^63 (about 9.22e18), so the cast is always defined. It cuts
        // towards zero: 7.9 gives 7 and -7.9 gives -7.
        if (!std::isfinite(value.real) || std::fabs(value.real) > 9.0e18)
            return std::nullopt;
        return qint64(value.real);
    case ValueKind::string: {
        const std::string_view bytes = value.bytes;
        // Plain digits are summed without making a QString, and 18 of them cannot overflow. Signs,
        // blanks around the number and longer texts take the way below, where a text that is no
        // integer or is out of range gives none.
        if (!bytes.empty() && bytes.size() <= 18 && std::all_of(bytes.begin(), bytes.end(), isDigit)) {
            qint64 n = 0;
            for (const char c : bytes)
                n = n * 10 + (c - '0');
            return n;
        }
        bool ok = false;
        const qint64 parsed = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool isWebAddress(const QString& text)
{
    return text.startsWith(u"http://", Qt::CaseInsensitive) || text.startsWith(u"https://", Qt::CaseInsensitive);
}

// `lowerPrefix` must already be lower case, as only the letters of `bytes` are folded. Just A to Z
// are, so the answer does not depend on the locale.
bool startsWithCaseBlind(std::string_view bytes, std::string_view lowerPrefix)
{
    if (bytes.size() < lowerPrefix.size())
        return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = bytes[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
        if (c != lowerPrefix[i])
            return false;
    }
    return true;
}

// Where the scheme and authority of an http or https address end (its first '/' after the
// "//"), or -1 when it is not of the form whose path can be set on its own: WebAddressParser's
// rule, on bytes (none of the bytes it looks for is part of a longer UTF-8 sequence).
qsizetype authorityEndOf(std::string_view bytes)
{
    // With an http address whose host is "tv", the search starts at 7 and finds the slash at 9. An
    // empty host puts the slash at `start` itself and gives -1.
    size_t start = 0;
    if (startsWithCaseBlind(bytes, "http://"))
        start = 7;
    else if (startsWithCaseBlind(bytes, "https://"))
        start = 8;
    else
        return -1;
    // setPath() would take a '?' or '#' as part of the path instead of starting a query or
    // fragment, so such addresses have to be parsed whole.
    if (std::memchr(bytes.data(), '?', bytes.size()) || std::memchr(bytes.data(), '#', bytes.size()))
        return -1;
    const size_t end = bytes.find('/', start);
    return end != std::string_view::npos && end > start ? qsizetype(end) : -1;
}

// ASCII, or ASCII with letters of U+00C0 to U+00FF: no blank, frame mark or adult word holds
// these, and none folds to an ASCII letter, so the name's bytes can be read for them as its text.
bool isLatinText(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
            continue;
        // The lead byte C3 covers exactly U+00C0 to U+00FF. "é" (C3 A9) passes, while "€" starts
        // with E2 and does not. The continuation byte is then stepped over.
        if (c != 0xC3 || i + 1 == bytes.size() || (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) != 0x80)
            return false;
        ++i;
    }
    return true;
}

// Whether cleanChannelName leaves a name read from these (already trimmed, Latin) bytes as it
// is: no frame mark at either end and no run of blanks. Most names are.
bool isCleanName(std::string_view bytes)
{
    static constexpr std::string_view kFrameMarks = "#*=~_|-";
    if (bytes.empty() || kFrameMarks.find(bytes.front()) != std::string_view::npos ||
        kFrameMarks.find(bytes.back()) != std::string_view::npos)
        return false;
    // A single blank between words is fine, and two in a row are not: "News 24" passes, "News  24"
    // goes to cleanChannelName.
    bool blank = false;
    for (const char c : bytes) {
        const bool next = isAsciiBlank(c);
        if (blank && next)
            return false;
        blank = next;
    }
    return true;
}

// head + the number + tail, in one allocation.
QString joined(const QString& head, qint64 number, std::u16string_view tail)
{
    // A qint64 needs at most 20 characters with its sign, so to_chars cannot run out of room here.
    char digits[24];
    const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), number);
    const qsizetype count = written.ptr - digits;
    // The string starts out uninitialised, so the three copies below must together fill exactly
    // the length given here.
    QString out(head.size() + count + qsizetype(tail.size()), Qt::Uninitialized);
    char16_t* at = reinterpret_cast<char16_t*>(out.data());
    std::copy_n(reinterpret_cast<const char16_t*>(head.constData()), head.size(), at);
    at += head.size();
    at = std::copy_n(digits, count, at);
    std::copy(tail.begin(), tail.end(), at);
    return out;
}

void appendDigits(QString& out, qint64 number)
{
    char digits[24];
    const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), number);
    out.append(QLatin1StringView(digits, written.ptr - digits));
}

} // namespace

// Everything that is the same for each channel of the source is worked out once here, so that an
// entry only adds its stream id.
XtreamLiveStreamReader::XtreamLiveStreamReader(const XtreamCategoryNames& names, const XtreamLiveContext& context)
    : m_names(names)
    , m_context(context)
{
    if (context.sourceId)
        m_idPrefix.append(*context.sourceId).append(QLatin1Char(':'));
    m_idPrefix.append(u"xtream_live_");
    m_streamText = context.baseUrl;
    // User name and password are percent-encoded, so a '/', '?' or '#' in them cannot shift where
    // the authority or the path ends.
    m_streamText.append(u"/live/")
        .append(QString::fromLatin1(QUrl::toPercentEncoding(context.username)))
        .append(QLatin1Char('/'))
        .append(QString::fromLatin1(QUrl::toPercentEncoding(context.password)))
        .append(QLatin1Char('/'));
    // The id and ".ts" hold none of the characters that decide where the authority ends.
    const QByteArray prefix = m_streamText.toUtf8();
    const qsizetype end = authorityEndOf(std::string_view(prefix.constData(), size_t(prefix.size())));
    if (end >= 0) {
        // `end` counts UTF-8 bytes while m_streamText is UTF-16, so the offset is converted by
        // decoding the prefix. A host with one "é" has two bytes there but one unit in the text.
        const qsizetype at = QString::fromUtf8(prefix.constData(), end).size();
        m_streamBase = QUrl(m_streamText.left(at), QUrl::TolerantMode);
        m_streamBaseUsable = m_streamBase.isValid();
        m_streamPathHead = m_streamText.mid(at);
    }
}

// None means the object gave no channel: it was not readable or has no usable stream id or name.
// The values, scratch buffers and caches are members, so one reader must not be used by two
// threads at once.
std::optional<LiveChannelEntry> XtreamLiveStreamReader::read(std::string_view json)
{
    // Far past any element the splitter cuts.
    if (json.size() > std::numeric_limits<std::uint32_t>::max() / 2)
        return std::nullopt;
    // A field not seen is absent; the rest of a value is only read for the kind it was given.
    for (Value& value : m_values)
        value.kind = ValueKind::absent;
    // The decoder starts over from the text, so nothing a failed scan left in the values gets into
    // the entry.
    if (!scan(json))
        return decodeAndMap(json);
    std::optional<LiveChannelEntry> entry;
    map(entry);
    return entry;
}

bool XtreamLiveStreamReader::scan(std::string_view json) { return Scanner(json, m_values, m_scratch).object(); }

// Reads the object at the front of `bytes` and gives its length, or 0 when the scanner was not
// sure; it does not fall back to the decoder. A length with an empty `entry` is an object that
// made no channel. `entry` should come in empty, because it is only written once an id and a name
// are found.
size_t XtreamLiveStreamReader::readLeading(std::string_view bytes, std::optional<LiveChannelEntry>& entry)
{
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max() / 2)
        return 0;
    for (Value& value : m_values)
        value.kind = ValueKind::absent;
    Scanner scanner(bytes, m_values, m_scratch);
    if (!scanner.object(true))
        return 0;
    map(entry);
    return scanner.consumed();
}

std::optional<LiveChannelEntry> XtreamLiveStreamReader::decodeAndMap(std::string_view json)
{
    // Counts every object handed to the decoder, including those it cannot parse either.
    ++m_decodedCount;
    const std::optional<FlatJsonObject> object = m_parser.parseObject(json);
    if (!object)
        return std::nullopt;
    // A mapping rule changed in map() has to change in parseXtreamLiveStream too, or an entry
    // would depend on which way its object was read.
    return parseXtreamLiveStream(*object, m_names, m_context);
}

const XtreamLiveStreamReader::Category* XtreamLiveStreamReader::categoryOf(const Value& value)
{
    // Tested before the cache is asked, since these kinds leave `bytes` stale and it would be the
    // wrong key.
    if (value.kind == ValueKind::absent || value.kind == ValueKind::null)
        return nullptr;
    const auto make = [this, &value] {
        Category category;
        category.id = textOf(value);
        if (category.id) {
            // The name is looked up once per id and then kept with the entry, so a later change to
            // the names would not reach an id already cached.
            const auto found = m_names.constFind(*category.id);
            if (found != m_names.constEnd())
                category.namedGroup = *found;
        }
        category.namedGroupName = category.namedGroup ? category.namedGroup->trimmed() : QString();
        if (category.namedGroupName.isEmpty())
            category.namedGroupName = QStringLiteral("Ungrouped");
        category.namedGroupAdult = isAdultLabel(category.namedGroup);
        return category;
    };
    // The number 5 and the text "5" share an entry. That is sound because textOf() gives the same
    // text for both.
    return cachedOrMade(m_categories, m_uncachedCategory, value.bytes, make);
}

const XtreamLiveStreamReader::Group* XtreamLiveStreamReader::groupOf(const Value& value)
{
    if (value.kind == ValueKind::absent || value.kind == ValueKind::null)
        return nullptr;
    const auto make = [&value] {
        Group group;
        group.group = textOf(value);
        group.groupName = group.group ? group.group->trimmed() : QString();
        if (group.groupName.isEmpty())
            group.groupName = QStringLiteral("Ungrouped");
        group.adult = isAdultLabel(group.group);
        return group;
    };
    // Has its own cache and spare entry, apart from those of categoryOf(), so map() can hold one
    // pointer from each at the same time.
    return cachedOrMade(m_groups, m_uncachedGroup, value.bytes, make);
}

std::optional<QUrl> XtreamLiveStreamReader::logoOf(const Value& value)
{
    const auto wholeWay = [this, &value]() -> std::optional<QUrl> {
        const std::optional<QString> text = textOf(value);
        if (!text || !isWebAddress(*text))
            return std::nullopt;
        QUrl url = m_logoParser.parse(*text);
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        return url;
    };
    // Numbers and literals never start with a web scheme and null has no text, so these all end up
    // with no logo.
    if (value.kind != ValueKind::string)
        return wholeWay();
    const std::string_view bytes = asciiTrimmed(value.bytes);
    if (bytes.empty())
        return std::nullopt;
    // Past ASCII at an edge, or where the scheme is, the text's own rules decide.
    const size_t head = std::min<size_t>(bytes.size(), 8);
    if (isHigh(bytes.back()) || std::any_of(bytes.begin(), bytes.begin() + qsizetype(head), isHigh))
        return wholeWay();
    const qsizetype end = authorityEndOf(bytes);
    // -1 has two meanings here. Without a web scheme there is no logo; with one, the address has a
    // query, a fragment, no path or no host, and the full parser decides.
    if (end < 0) {
        if (!startsWithCaseBlind(bytes, "http://") && !startsWithCaseBlind(bytes, "https://"))
            return std::nullopt;
        return wholeWay();
    }
    const std::string_view prefix = bytes.substr(0, size_t(end));
    // The scheme and host are parsed again only when they differ from the last logo's. The prefix
    // is copied because it views this object's text, and an unusable base is remembered as well.
    if (prefix != m_logoPrefix) {
        m_logoPrefix.assign(prefix);
        m_logoBase = QUrl(QString::fromUtf8(prefix.data(), qsizetype(prefix.size())), QUrl::TolerantMode);
        m_logoBaseUsable = m_logoBase.isValid();
    }
    if (!m_logoBaseUsable)
        return wholeWay();
    const std::string_view path = bytes.substr(size_t(end));
    // The path is set on a copy, so the kept base stays without one for the next logo.
    QUrl url = m_logoBase;
    url.setPath(QString::fromUtf8(path.data(), qsizetype(path.size())), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// For the path head "/live/u/p/" and id 42 the path becomes "/live/u/p/42.ts". Without a usable
// base, the same text is put together and parsed whole for each channel.
QUrl XtreamLiveStreamReader::streamAddressOf(qint64 streamId) const
{
    if (!m_streamBaseUsable) {
        QString text = m_streamText;
        appendDigits(text, streamId);
        text.append(u".ts");
        return QUrl(text, QUrl::TolerantMode);
    }
    QUrl url = m_streamBase;
    url.setPath(joined(m_streamPathHead, streamId, u".ts"), QUrl::TolerantMode);
    return url;
}

// Needs the values of a scan that succeeded. The id and name are tested before emplace(), so `out`
// is left alone when either is missing.
void XtreamLiveStreamReader::map(std::optional<LiveChannelEntry>& out)
{
    const std::optional<qint64> streamId = integerOf(m_values[Field::streamId]);
    if (!streamId)
        return;
    std::optional<QString> rawName = textOf(m_values[Field::name]);
    if (!rawName)
        return;
    LiveChannelEntry& live = out.emplace();
    const Category* category = categoryOf(m_values[Field::categoryId]);
    if (category)
        live.categoryId = category->id;
    const Group* named = groupOf(m_values[Field::categoryName]);
    bool groupAdult = false;
    // A category_name with text wins over the name found for the category id, and the adult mark
    // comes from whichever gave the name. A blank one falls through to the id.
    if (named && named->group) {
        live.groupName = named->groupName;
        groupAdult = named->adult;
    } else if (live.categoryId) {
        // `category` cannot be null here, since categoryId is only set from it.
        live.groupName = category->namedGroupName;
        groupAdult = category->namedGroupAdult;
    } else {
        live.groupName = QStringLiteral("Ungrouped");
    }
    live.id = joined(m_idPrefix, *streamId, {});
    // The name's bytes stand for its text when they are Latin (a literal's are its text too).
    const std::string_view nameBytes = asciiTrimmed(m_values[Field::name].bytes);
    const bool latinName = isLatinText(nameBytes);
    live.name = latinName && isCleanName(nameBytes) ? *rawName : cleanChannelName(*rawName);
    live.logoUrl = logoOf(m_values[Field::streamIcon]);
    live.epgChannelId = textOf(m_values[Field::epgChannelId]);
    live.streamUrl = streamAddressOf(*streamId);
    const std::optional<qint64> number = integerOf(m_values[Field::num]);
    // Zero, negative numbers and those too large for an int leave the channel without a number.
    if (number && *number >= 1 && *number <= std::numeric_limits<int>::max())
        live.channelNumber = int(*number);
    const std::optional<qint64> archive = integerOf(m_values[Field::tvArchive]);
    if (archive && *archive >= 1) {
        const std::optional<qint64> duration = integerOf(m_values[Field::tvArchiveDuration]);
        // Archived channels get at least one day: a missing or unreadable duration gives 1, and so
        // does 0. A duration of 250000 is cut to 100000.
        live.catchupDays = duration ? int(std::clamp<qint64>(*duration, 1, 100000)) : 1;
    }
    const std::optional<qint64> adult = integerOf(m_values[Field::isAdult]);
    // Any one sign is enough: a positive is_adult, the group's mark or the name itself. The name
    // is tested last, so its text is only searched when the others say nothing.
    live.isAdult =
        (adult && *adult > 0) || groupAdult || (latinName ? isAdultLatinLabel(nameBytes) : isAdultLabel(*rawName));
    live.protocol = StreamProtocol::mpegTs;
    live.sourceId = m_context.sourceId;
    live.sourceName = m_context.sourceName;
    // Keeps the trimmed name before cleaning. It must come after the name and adult steps, as the
    // move empties what they read.
    live.epgChannelName = std::move(rawName);
}

} // namespace ostrel
