// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ostrel {

class FlatJsonParser;

// One decoded JSON object, owned and immutable, in two allocations: the fields' table and one
// byte buffer holding keys, unescaped strings, number literals and the text of nested values.
// Top-level values are decoded once; a nested object or array is kept as its (validated) JSON
// text and decoded on request. Built for lists of hundreds of thousands of small objects
// (panel lists), which a tree of QJsonObjects would make slow and large.
//
// Readers are lenient the way panel answers need: a number can be read as text and a text as a
// number. A key given twice answers its last value.
class FlatJsonObject {
public:
    enum class Kind : std::uint8_t { null, boolean, integer, real, string, object, array };

    FlatJsonObject() = default;

    // A JSON text that is one object; none when it is not valid JSON or not an object.
    static std::optional<FlatJsonObject> parse(std::string_view json);
    static std::optional<FlatJsonObject> parse(std::string_view json, FlatJsonParser& parser);

    qsizetype size() const { return qsizetype(m_fields.size()); }
    bool isEmpty() const { return m_fields.empty(); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::optional<Kind> kind(std::string_view key) const;
    // Keys in their order of first appearance, repeats included.
    QList<QString> keys() const;

    // A string as it is; a number as its literal ("12", "1.50"); none for anything else.
    std::optional<QString> text(std::string_view key) const;
    // The same as UTF-8 bytes, without a copy; valid while the object lives.
    std::optional<std::string_view> textView(std::string_view key) const;
    // A whole number; a real with no fractional part; a text that, trimmed, is a whole number.
    std::optional<qint64> integer(std::string_view key) const;
    // Any number; a text that, trimmed, is a number.
    std::optional<double> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    bool isNull(std::string_view key) const;
    // A nested object, decoded now.
    std::optional<FlatJsonObject> object(std::string_view key) const;
    // The JSON text of any value (a string with its quotes and escapes restored).
    std::optional<std::string> json(std::string_view key) const;

    // The whole object as Qt JSON (for small objects and tests).
    QJsonObject toJsonObject() const;
    // Bytes held, for memory accounting.
    qsizetype byteSize() const;

    friend bool operator==(const FlatJsonObject& a, const FlatJsonObject& b);

private:
    friend class FlatJsonParser;

    struct Field {
        std::uint32_t keyOffset = 0;
        std::uint32_t keyLength = 0;
        std::uint32_t valueOffset = 0; // strings, literals and nested text
        std::uint32_t valueLength = 0;
        Kind kind = Kind::null;
        union {
            qint64 integer;
            double real;
            bool boolean;
        } value{0};
    };

    const Field* find(std::string_view key) const;
    std::string_view keyOf(const Field& field) const { return {m_bytes.data() + field.keyOffset, field.keyLength}; }
    std::string_view bytesOf(const Field& field) const
    {
        return {m_bytes.data() + field.valueOffset, field.valueLength};
    }

    std::vector<Field> m_fields;
    std::string m_bytes;
};

using FlatJsonObjectList = QList<FlatJsonObject>;

// Decodes objects with simdjson, reusing its buffers from one object to the next. One per
// thread of work (a splitter owns one); not thread-safe.
class FlatJsonParser {
public:
    FlatJsonParser();
    ~FlatJsonParser();
    FlatJsonParser(const FlatJsonParser&) = delete;
    FlatJsonParser& operator=(const FlatJsonParser&) = delete;

    // The JSON text as an object; none when it is not valid JSON or not an object. Malformed
    // UTF-8 is read leniently: each bad sequence becomes U+FFFD.
    std::optional<FlatJsonObject> parseObject(std::string_view json);

    // Kinds of whole documents, for callers that tell an array from other answers.
    enum class DocumentKind { invalid, object, array, arrayOfArrays, string, integer, real, boolean, null };
    // Decodes a whole document: an array hands each of its object elements to `onObject` (texts,
    // numbers and literals are dropped; an element that is an array makes it `arrayOfArrays`); an
    // object is handed once; other values only give their kind. Strict about UTF-8. On `invalid`
    // and `arrayOfArrays` the objects handed so far must be dropped by the caller.
    template <typename OnObject> DocumentKind parseDocument(std::string_view json, OnObject&& onObject)
    {
        return parseDocumentImpl(
            json,
            [](void* context, FlatJsonObject&& object) {
                (*static_cast<std::remove_reference_t<OnObject>*>(context))(std::move(object));
            },
            &onObject);
    }

private:
    using ObjectCallback = void (*)(void*, FlatJsonObject&&);
    DocumentKind parseDocumentImpl(std::string_view json, ObjectCallback callback, void* context);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// UTF-8 with every malformed sequence replaced by U+FFFD (each maximal bad subpart counts once),
// as a lenient decoder reads it.
std::string repairUtf8(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);

} // namespace ostrel
