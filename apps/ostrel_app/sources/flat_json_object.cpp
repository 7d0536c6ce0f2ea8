// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/flat_json_object.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace ostrel {

namespace od = simdjson::ondemand;

namespace {

// Parses JSON with simdjson's on-demand reader into flat objects: one byte buffer for keys and
// values, and a list of fields with offsets into it. FlatJsonParser fills them through
// Impl::build, which unescapes strings, keeps number literals as written and stores nested objects
// and arrays as raw JSON after checking them. The accessors look a key up with find and convert
// only when asked, so a nested object is parsed again when it is requested. The parser keeps its
// buffers between calls, so one instance serves one parse at a time. The UTF-8 helpers at the end
// let parseObject retry a text with malformed bytes.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Takes the whole text or nothing: " +42 " gives 42, while "42x", "4.5", an empty text and a
// number past 64 bits give none. The plus is removed by hand because std::from_chars does not
// accept one.
std::optional<qint64> wholeNumberOf(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    qint64 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Works like wholeNumberOf, but for doubles. std::from_chars also reads "inf" and "nan", hence the
// check for a finite value.
std::optional<double> realNumberOf(std::string_view text)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The JSON number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view text)
{
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    // A leading zero must stand alone: for "01" the scan stops at index 1, and the length check at
    // the end refuses it.
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (digits() == 0)
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0)
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

// Root arrays and objects: nothing may follow them.
bool atEnd(od::document& doc) { return doc.current_location().error() == simdjson::OUT_OF_BOUNDS; }

std::optional<qint64> integerOfReal(double value)
{
    // 2^63 is exact in a double; anything at or past it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // These checks come before the cast, which is undefined for a value out of range. 3.0 gives 3
    // and 3.5 gives none; -2^63 is still accepted because it is the smallest qint64.
    if (!std::isfinite(value) || std::trunc(value) != value || value >= kLimit || value < -kLimit)
        return std::nullopt;
    return qint64(value);
}

void appendJsonString(std::string& out, std::string_view text)
{
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, the bytes of non-ASCII characters are negative and would pass for
        // control characters in the comparison below.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is malformed; `bad` is
// then the length of the maximal subpart to replace (at least 1).
size_t validSequence(const unsigned char* s, size_t n, size_t& bad)
{
    const unsigned char c = s[0];
    bad = 1;
    if (c < 0x80)
        return 1;
    size_t need = 0;
    unsigned char low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        // Some lead bytes narrow the range of the second byte: after 0xE0 and 0xF0 a lower one
        // would be an overlong form, after 0xED a higher one a surrogate, and after 0xF4 a higher
        // one would pass U+10FFFF.
        need = 2;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (size_t i = 1; i <= need; ++i) {
        // The text ends inside the sequence, so the bytes present so far are replaced together.
        if (i >= n)
            return bad = i, 0;
        const unsigned char next = s[i];
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        // The offending byte is not part of the bad length, as it may start a character of its
        // own: for E2 82 41 the loop fails at i = 2, two bytes are replaced and the 41 is read
        // next.
        if (next < lo || next > hi)
            return bad = i, 0;
    }
    return need + 1;
}

} // namespace

// --- FlatJsonObject ---------------------------------------------------------------------------

std::optional<FlatJsonObject> FlatJsonObject::parse(std::string_view json)
{
    // This parser lives for one call; the overload that takes a parser lets a caller with many
    // texts reuse its buffers.
    FlatJsonParser parser;
    return parser.parseObject(json);
}

std::optional<FlatJsonObject> FlatJsonObject::parse(std::string_view json, FlatJsonParser& parser)
{
    return parser.parseObject(json);
}

const FlatJsonObject::Field* FlatJsonObject::find(std::string_view key) const
{
    // Searched from the back so that the last of several equal keys wins: {"a":1,"a":2} answers 2
    // for "a".
    for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it) {
        if (it->keyLength == key.size() && keyOf(*it) == key)
            return &*it;
    }
    return nullptr;
}

std::optional<FlatJsonObject::Kind> FlatJsonObject::kind(std::string_view key) const
{
    const Field* field = find(key);
    return field ? std::optional<Kind>(field->kind) : std::nullopt;
}

// Document order, with a repeated key listed as often as it occurs.
QList<QString> FlatJsonObject::keys() const
{
    QList<QString> out;
    out.reserve(qsizetype(m_fields.size()));
    for (const Field& field : m_fields) {
        const std::string_view key = keyOf(field);
        out.append(QString::fromUtf8(key.data(), qsizetype(key.size())));
    }
    return out;
}

// Numbers come back as they were written, so 1.50 stays "1.50". The view refers to bytes held by
// this object and must not outlive it.
std::optional<std::string_view> FlatJsonObject::textView(std::string_view key) const
{
    const Field* field = find(key);
    if (!field)
        return std::nullopt;
    switch (field->kind) {
    case Kind::string:
    case Kind::integer:
    case Kind::real:
        return bytesOf(*field);
    default:
        return std::nullopt;
    }
}

std::optional<QString> FlatJsonObject::text(std::string_view key) const
{
    const std::optional<std::string_view> view = textView(key);
    if (!view)
        return std::nullopt;
    return QString::fromUtf8(view->data(), qsizetype(view->size()));
}

// Converts where nothing is lost: 12, 12.0 and the string "12" all give 12, while 12.5 gives none.
std::optional<qint64> FlatJsonObject::integer(std::string_view key) const
{
    const Field* field = find(key);
    if (!field)
        return std::nullopt;
    switch (field->kind) {
    case Kind::integer:
        return field->value.integer;
    case Kind::real:
        return integerOfReal(field->value.real);
    case Kind::string:
        return wholeNumberOf(bytesOf(*field));
    default:
        return std::nullopt;
    }
}

std::optional<double> FlatJsonObject::number(std::string_view key) const
{
    const Field* field = find(key);
    if (!field)
        return std::nullopt;
    switch (field->kind) {
    case Kind::integer:
        // Integers beyond 2^53 may be rounded here.
        return double(field->value.integer);
    case Kind::real:
        return field->value.real;
    case Kind::string:
        return realNumberOf(bytesOf(*field));
    default:
        return std::nullopt;
    }
}

std::optional<bool> FlatJsonObject::boolean(std::string_view key) const
{
    const Field* field = find(key);
    // Strict, unlike the numeric accessors: neither 1 nor the string "true" counts as a boolean.
    if (!field || field->kind != Kind::boolean)
        return std::nullopt;
    return field->value.boolean;
}

// A missing key is not null; kind() tells the two apart from other values as well.
bool FlatJsonObject::isNull(std::string_view key) const
{
    const Field* field = find(key);
    return field && field->kind == Kind::null;
}

std::optional<FlatJsonObject> FlatJsonObject::object(std::string_view key) const
{
    const Field* field = find(key);
    if (!field || field->kind != Kind::object)
        return std::nullopt;
    // The stored bytes are raw JSON, so they can be parsed again, and the result is an object of
    // its own with its own bytes.
    return parse(bytesOf(*field));
}

std::optional<std::string> FlatJsonObject::json(std::string_view key) const
{
    const Field* field = find(key);
    if (!field)
        return std::nullopt;
    switch (field->kind) {
    case Kind::null:
        return std::string("null");
    case Kind::boolean:
        return std::string(field->value.boolean ? "true" : "false");
    case Kind::string: {
        // Strings are stored unescaped, so they must be escaped again to be JSON. The kinds in the
        // default branch kept their source text and are returned as they are.
        std::string out;
        appendJsonString(out, bytesOf(*field));
        return out;
    }
    default:
        return std::string(bytesOf(*field));
    }
}

QJsonObject FlatJsonObject::toJsonObject() const
{
    QJsonObject out;
    // Going forwards, a later duplicate replaces an earlier one in the QJsonObject, which agrees
    // with find.
    for (const Field& field : m_fields) {
        const std::string_view keyBytes = keyOf(field);
        const QString key = QString::fromUtf8(keyBytes.data(), qsizetype(keyBytes.size()));
        const std::string_view bytes = bytesOf(field);
        switch (field.kind) {
        case Kind::null:
            out.insert(key, QJsonValue::Null);
            break;
        case Kind::boolean:
            out.insert(key, field.value.boolean);
            break;
        case Kind::integer:
            out.insert(key, field.value.integer);
            break;
        case Kind::real:
            out.insert(key, field.value.real);
            break;
        case Kind::string:
            out.insert(key, QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
            break;
        case Kind::object:
        case Kind::array: {
            // fromRawData makes no copy; that is enough because the bytes stay in place until
            // fromJson returns.
            const QJsonDocument nested =
                QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
            if (nested.isObject())
                out.insert(key, nested.object());
            else
                out.insert(key, nested.array());
            break;
        }
        }
    }
    return out;
}

// Counts capacities instead of sizes, as the reserved memory is what the object really occupies.
qsizetype FlatJsonObject::byteSize() const
{
    return qsizetype(sizeof(*this) + m_fields.capacity() * sizeof(Field) + m_bytes.capacity());
}

bool operator==(const FlatJsonObject& a, const FlatJsonObject& b)
{
    if (a.m_fields.size() != b.m_fields.size())
        return false;
    // Compares field by field, so the order of the keys matters, and numbers are compared by their
    // text: 1.0 and 1.00 are different.
    for (size_t i = 0; i < a.m_fields.size(); ++i) {
        const FlatJsonObject::Field& x = a.m_fields[i];
        const FlatJsonObject::Field& y = b.m_fields[i];
        if (x.kind != y.kind || a.keyOf(x) != b.keyOf(y) || a.bytesOf(x) != b.bytesOf(y))
            return false;
        // build stores no bytes for a boolean, so its value has to be compared separately.
        if (x.kind == FlatJsonObject::Kind::boolean && x.value.boolean != y.value.boolean)
            return false;
    }
    return true;
}

// --- FlatJsonParser ---------------------------------------------------------------------------

struct FlatJsonParser::Impl {
    od::parser parser;
    od::parser nestedParser; // checks nested values while the outer document is still open
    // Each parser reads from its own buffer: padding a nested text into this one would overwrite
    // the outer document while it is still being read.
    std::string padded;
    std::string nestedPadded;

    // Copies `json` into `buffer` with the zeroed padding simdjson reads past the end.
    static simdjson::padded_string_view pad(std::string& buffer, std::string_view json)
    {
        // Growth at least doubles, so a run of slowly lengthening texts does not reallocate each
        // time: with 1000 bytes held and 1100 needed it goes to 2000. The buffer never shrinks.
        const size_t needed = json.size() + simdjson::SIMDJSON_PADDING;
        if (buffer.size() < needed)
            buffer.resize(std::max(needed, buffer.size() * 2));
        // An empty body may come without any buffer at all, which memcpy must not be given.
        if (!json.empty())
            std::memcpy(buffer.data(), json.data(), json.size());
        // The buffer may still hold the tail of an earlier, longer text, so the padding is cleared
        // on every call.
        std::memset(buffer.data() + json.size(), 0, simdjson::SIMDJSON_PADDING);
        return simdjson::padded_string_view(buffer.data(), json.size(), buffer.size());
    }

    // Walks a value whole, so that every literal inside it is checked.
    static bool validate(od::value value, int depth = 0)
    {
        // Bounds the recursion, so deeply nested input ends as invalid instead of using up the
        // stack.
        if (depth > 256)
            return false;
        od::json_type type;
        // simdjson's get returns an error code, so a true condition means failure, here and in the
        // calls below.
        if (value.type().get(type))
            return false;
        switch (type) {
        case od::json_type::object: {
            od::object object;
            if (value.get_object().get(object))
                return false;
            for (auto field : object) {
                od::field f;
                std::string_view key;
                // The order matters: the on-demand reader moves only forwards, so the key is taken
                // before the value is walked.
                if (std::move(field).get(f) || f.unescaped_key().get(key) || !validate(f.value(), depth + 1))
                    return false;
            }
            return true;
        }
        case od::json_type::array: {
            od::array array;
            if (value.get_array().get(array))
                return false;
            for (auto element : array) {
                od::value v;
                if (std::move(element).get(v) || !validate(v, depth + 1))
                    return false;
            }
            return true;
        }
        case od::json_type::string: {
            std::string_view s;
            return !value.get_string().get(s);
        }
        case od::json_type::number: {
            double d;
            return !value.get_double().get(d);
        }
        case od::json_type::boolean: {
            bool b;
            return !value.get_bool().get(b);
        }
        case od::json_type::null: {
            bool isNull = false;
            return !value.is_null().get(isNull) && isNull;
        }
        }
        return false;
    }

    // Taking the raw text of a nested value only skips over it by its brackets, so a bad literal
    // inside, as in {"a":tru}, would go unnoticed without this second parse.
    bool validNested(std::string_view text)
    {
        od::document doc;
        if (nestedParser.iterate(pad(nestedPadded, text)).get(doc))
            return false;
        od::value value;
        if (doc.get_value().get(value) || !validate(value))
            return false;
        return atEnd(doc);
    }

    // The raw text simdjson hands out for a token can include the blanks before the next one; they
    // do not belong to the value.
    static std::string_view trimmedTail(std::string_view text)
    {
        while (!text.empty() && isBlank(text.back()))
            text.remove_suffix(1);
        return text;
    }

    // Fills `out` from an open object; false when anything in it is not valid JSON.
    bool build(od::object& object, size_t sizeHint, FlatJsonObject& out)
    {
        using Field = FlatJsonObject::Field;
        using Kind = FlatJsonObject::Kind;
        // Only a hint to avoid reallocations; the buffer still grows when the unescaped content
        // needs more.
        out.m_bytes.reserve(sizeHint);
        out.m_fields.reserve(16);
        const auto append = [&out](std::string_view bytes, Field& field) {
            // Offsets instead of views, because m_bytes may reallocate while it is being filled.
            // 32 bits are enough, as the public entry points refuse texts of 2^31 bytes or more.
            field.valueOffset = std::uint32_t(out.m_bytes.size());
            field.valueLength = std::uint32_t(bytes.size());
            out.m_bytes.append(bytes);
        };
        for (auto entry : object) {
            od::field f;
            std::string_view key;
            if (std::move(entry).get(f) || f.unescaped_key().get(key))
                return false;
            Field field;
            // The key goes in before its value, so the two lie side by side: for {"ab":"xyz"} the
            // key has offset 0 and length 2, the value offset 2 and length 3.
            field.keyOffset = std::uint32_t(out.m_bytes.size());
            field.keyLength = std::uint32_t(key.size());
            out.m_bytes.append(key);
            od::value value = f.value();
            od::json_type type;
            if (value.type().get(type))
                return false;
            switch (type) {
            case od::json_type::string: {
                std::string_view s;
                if (value.get_string().get(s))
                    return false;
                field.kind = Kind::string;
                append(s, field);
                break;
            }
            case od::json_type::number: {
                // Taken before get_number, which consumes the token.
                const std::string_view literal = trimmedTail(value.raw_json_token());
                od::number number;
                const simdjson::error_code error = value.get_number().get(number);
                // get_number also fails for an integer too large for 64 bits; the grammar check
                // separates that from malformed text.
                if (error && isJsonNumber(literal)) {
                    // Past 64 bits: kept as a real, as most JSON readers do.
                    const std::optional<double> real = realNumberOf(literal);
                    if (!real)
                        return false;
                    field.kind = Kind::real;
                    field.value.real = *real;
                } else if (error) {
                    return false;
                } else if (number.is_int64()) {
                    field.kind = Kind::integer;
                    field.value.integer = number.get_int64();
                } else {
                    // Covers fractions, exponents and the integers from 2^63 to 2^64 - 1, which do
                    // not fit a qint64. The literal kept below preserves the digits that a double
                    // may lose.
                    field.kind = Kind::real;
                    field.value.real = number.as_double();
                }
                append(literal, field);
                break;
            }
            case od::json_type::boolean: {
                bool b = false;
                if (value.get_bool().get(b))
                    return false;
                field.kind = Kind::boolean;
                field.value.boolean = b;
                break;
            }
            case od::json_type::null: {
                bool isNull = false;
                if (value.is_null().get(isNull) || !isNull)
                    return false;
                field.kind = Kind::null;
                break;
            }
            case od::json_type::object: {
                od::object nested;
                std::string_view raw;
                // raw_json consumes the nested object, which leaves the outer reader at the next
                // field.
                if (value.get_object().get(nested) || nested.raw_json().get(raw))
                    return false;
                raw = trimmedTail(raw);
                // Checked now, so that a broken nested value fails the whole object and not some
                // later access to it.
                if (!validNested(raw))
                    return false;
                field.kind = Kind::object;
                append(raw, field);
                break;
            }
            case od::json_type::array: {
                od::array nested;
                std::string_view raw;
                if (value.get_array().get(nested) || nested.raw_json().get(raw))
                    return false;
                raw = trimmedTail(raw);
                // The same check as for nested objects: the array is kept as raw text and must be
                // valid on its own.
                if (!validNested(raw))
                    return false;
                field.kind = Kind::array;
                append(raw, field);
                break;
            }
            }
            // Added only once the value is complete. After a failure the callers drop the partly
            // filled object.
            out.m_fields.push_back(field);
        }
        return true;
    }

    std::optional<FlatJsonObject> parseObject(std::string_view json)
    {
        od::document doc;
        if (parser.iterate(pad(padded, json)).get(doc))
            return std::nullopt;
        od::object object;
        if (doc.get_object().get(object))
            return std::nullopt;
        FlatJsonObject out;
        // The end can be tested only after build has read the whole object; trailing text as in
        // {"a":1} x makes the result empty.
        if (!build(object, json.size(), out) || !atEnd(doc))
            return std::nullopt;
        return out;
    }
};

FlatJsonParser::FlatJsonParser()
    : m_impl(std::make_unique<Impl>())
{
}

// Defined here, where Impl is complete, because the unique_ptr needs the full type to delete it.
FlatJsonParser::~FlatJsonParser() = default;

std::optional<FlatJsonObject> FlatJsonParser::parseObject(std::string_view json)
{
    // Far past any element we cut, and past what 32-bit offsets hold.
    if (json.size() > std::numeric_limits<std::uint32_t>::max() / 2)
        return std::nullopt;
    const std::optional<FlatJsonObject> direct = m_impl->parseObject(json);
    // The encoding is examined only after a failure, so a good text costs one parse. A failed text
    // that is valid UTF-8 has a syntax error, which a repair would not cure.
    if (direct || isValidUtf8(json))
        return direct;
    // The repaired copy is a temporary that lasts until the call ends; the result keeps its own
    // bytes.
    return m_impl->parseObject(repairUtf8(json));
}

// Hands each object over as soon as it is built, so an array never has to be held whole. A caller
// must therefore be ready to discard what it received: for [{"a":1},tru] the callback runs once
// and the answer is still invalid.
FlatJsonParser::DocumentKind FlatJsonParser::parseDocumentImpl(std::string_view json, ObjectCallback callback,
                                                               void* context)
{
    if (json.size() > std::numeric_limits<std::uint32_t>::max() / 2)
        return DocumentKind::invalid;
    od::document doc;
    if (m_impl->parser.iterate(Impl::pad(m_impl->padded, json)).get(doc))
        return DocumentKind::invalid;
    od::json_type type;
    if (doc.type().get(type))
        return DocumentKind::invalid;
    switch (type) {
    case od::json_type::array: {
        od::array array;
        if (doc.get_array().get(array))
            return DocumentKind::invalid;
        for (auto element : array) {
            od::value value;
            od::json_type elementType;
            if (std::move(element).get(value) || value.type().get(elementType))
                return DocumentKind::invalid;
            if (elementType == od::json_type::object) {
                od::object object;
                FlatJsonObject out;
                // The length of a single element is not known beforehand, so a fixed reserve
                // stands in for the text size.
                if (value.get_object().get(object) || !m_impl->build(object, 256, out))
                    return DocumentKind::invalid;
                callback(context, std::move(out));
            } else if (elementType == od::json_type::array) {
                // Ends the walk at the first nested array, leaving the rest unread; objects before
                // it have already been handed over.
                return DocumentKind::arrayOfArrays;
            } else if (!Impl::validate(value)) {
                // Plain values among the elements are checked but not reported: [1,{"a":2}] calls
                // back once and counts as an array.
                return DocumentKind::invalid;
            }
        }
        return atEnd(doc) ? DocumentKind::array : DocumentKind::invalid;
    }
    case od::json_type::object: {
        od::object object;
        FlatJsonObject out;
        // Here the end is tested before the callback, so a single object is handed over only when
        // the whole text is valid.
        if (doc.get_object().get(object) || !m_impl->build(object, json.size(), out) || !atEnd(doc))
            return DocumentKind::invalid;
        callback(context, std::move(out));
        return DocumentKind::object;
    }
    case od::json_type::string: {
        std::string_view s;
        return !doc.get_string().get(s) ? DocumentKind::string : DocumentKind::invalid;
    }
    case od::json_type::number: {
        od::number number;
        std::string_view literal;
        // The literal is read first because get_number consumes it, and the check after an error
        // still needs it.
        if (doc.raw_json_token().get(literal))
            return DocumentKind::invalid;
        const simdjson::error_code error = doc.get_number().get(number);
        // A number such as 18446744073709551616 (2^64) is valid JSON although get_number refuses
        // it, so it is reported as a real.
        if (error)
            return isJsonNumber(Impl::trimmedTail(literal)) ? DocumentKind::real : DocumentKind::invalid;
        return number.is_double() ? DocumentKind::real : DocumentKind::integer;
    }
    case od::json_type::boolean: {
        bool b = false;
        return !doc.get_bool().get(b) ? DocumentKind::boolean : DocumentKind::invalid;
    }
    case od::json_type::null: {
        bool isNull = false;
        return !doc.is_null().get(isNull) && isNull ? DocumentKind::null : DocumentKind::invalid;
    }
    }
    return DocumentKind::invalid;
}

// --- UTF-8 ------------------------------------------------------------------------------------

bool isValidUtf8(std::string_view bytes) { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

std::string repairUtf8(std::string_view bytes)
{
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    // A little room for replacements; with many of them the string grows, since one bad byte can
    // turn into three.
    out.reserve(bytes.size() + 16);
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        size_t bad = 1;
        // For the bytes 61 E2 82 7A the a is copied, E2 82 gives length 0 with bad = 2 and becomes
        // one replacement, and the z is copied.
        const size_t length = validSequence(s + i, bytes.size() - i, bad);
        if (length > 0) {
            out.append(bytes.data() + i, length);
            i += length;
        } else {
            out.append(kReplacement, 3);
            // bad is at least 1, so the loop moves on even over bytes that can never start a
            // character.
            i += bad;
        }
    }
    return out;
}

} // namespace ostrel
