// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Names, text forms and stored or wire texts of the app's enumerations.
//
//   OSTREL_ENUM(SyncState, synced, pendingUpsert, pendingDelete)
//
// declares `enum class SyncState` and a table that enumText, enumName and enumFromName read.
// OSTREL_PRIVATE_ENUM marks a type private to one screen: its text form starts with "_"
// ("_BackAction.pop"). Such types live in namespace ostrel::priv and their C++ name has no
// leading underscore (C++ keeps "_Upper" names for the compiler).
// A member whose name is a C++ keyword is written with a trailing underscore (`auto_`); its
// name, text form and stored text have none. OSTREL_ENUM_TEXTS adds one text per member
// (a wire value, a JSON key, a path), in member order.

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace ostrel {
namespace enum_detail {

template <std::size_t N> struct EnumInfo {
    std::string_view typeName;
    std::array<std::string_view, N> names;
};

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::size_t countNames(std::string_view list)
{
    std::size_t count = 0;
    bool inName = false;
    for (char c : list) {
        if (c == ',') {
            inName = false;
        } else if (!isBlank(c) && !inName) {
            inName = true;
            ++count;
        }
    }
    return count;
}

template <std::size_t N> constexpr EnumInfo<N> makeInfo(std::string_view typeName, std::string_view list)
{
    EnumInfo<N> info{typeName, {}};
    std::size_t index = 0;
    std::size_t pos = 0;
    while (pos < list.size() && index < N) {
        while (pos < list.size() && (isBlank(list[pos]) || list[pos] == ','))
            ++pos;
        std::size_t end = pos;
        while (end < list.size() && list[end] != ',' && !isBlank(list[end]))
            ++end;
        std::string_view name = list.substr(pos, end - pos);
        if (name.size() > 1 && name.back() == '_')
            name.remove_suffix(1);
        info.names[index++] = name;
        pos = end;
    }
    return info;
}

template <std::size_t N> constexpr bool allDistinct(const std::array<std::string_view, N>& texts)
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (texts[i] == texts[j])
                return false;
    return true;
}

inline bool sameText(QStringView text, std::string_view ascii)
{
    return text == QLatin1String(ascii.data(), qsizetype(ascii.size()));
}

inline QString toQString(std::string_view ascii) { return QString::fromLatin1(ascii.data(), qsizetype(ascii.size())); }

} // namespace enum_detail

template <typename E>
concept OstrelEnum = requires(E e)
{
    ostrelEnumInfo(e);
};

template <typename E>
concept OstrelTextEnum = OstrelEnum<E> && requires(E e)
{
    ostrelEnumTexts(e);
};

template <OstrelEnum E> inline constexpr auto enumInfo = ostrelEnumInfo(E{});

template <OstrelEnum E> constexpr std::size_t enumCount() { return enumInfo<E>.names.size(); }

// The members in declaration order.
template <OstrelEnum E> constexpr auto enumValues()
{
    std::array<E, enumCount<E>()> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<E>(i);
    return values;
}

template <OstrelEnum E> constexpr std::size_t enumIndex(E value) { return static_cast<std::size_t>(value); }

template <OstrelEnum E> constexpr std::string_view enumTypeName() { return enumInfo<E>.typeName; }

template <OstrelEnum E> constexpr std::string_view enumNameView(E value)
{
    const std::size_t index = enumIndex(value);
    return index < enumCount<E>() ? enumInfo<E>.names[index] : std::string_view();
}

// The member name, which is also the stored text of enumerations stored by name.
template <OstrelEnum E> QString enumName(E value) { return enum_detail::toQString(enumNameView(value)); }

// "TypeName.member", for logs and messages.
template <OstrelEnum E> QString enumText(E value)
{
    return enum_detail::toQString(enumTypeName<E>()) + QLatin1Char('.') + enumName(value);
}

// Exact, case-sensitive lookup of a member name; no value for any other text.
template <OstrelEnum E> std::optional<E> enumFromName(QStringView text)
{
    for (std::size_t i = 0; i < enumCount<E>(); ++i) {
        if (enum_detail::sameText(text, enumInfo<E>.names[i]))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

template <OstrelEnum E> std::optional<E> enumFromName(const std::optional<QString>& text)
{
    return text ? enumFromName<E>(QStringView(*text)) : std::nullopt;
}

template <OstrelEnum E> E enumFromName(QStringView text, E fallback)
{
    return enumFromName<E>(text).value_or(fallback);
}

// The member of another enumeration that has the same name.
template <OstrelEnum To, OstrelEnum From> std::optional<To> enumByName(From value)
{
    const std::string_view name = enumNameView(value);
    for (std::size_t i = 0; i < enumCount<To>(); ++i) {
        if (enumInfo<To>.names[i] == name)
            return static_cast<To>(i);
    }
    return std::nullopt;
}

template <OstrelTextEnum E> inline constexpr auto enumTexts = ostrelEnumTexts(E{});

// The member's own text (wire value, JSON key, path segment).
template <OstrelTextEnum E> QString enumWireText(E value)
{
    const std::size_t index = enumIndex(value);
    return index < enumTexts<E>.size() ? enum_detail::toQString(enumTexts<E>[index]) : QString();
}

// Exact, case-sensitive lookup by the member's own text; no value for any other text.
template <OstrelTextEnum E> std::optional<E> enumFromWireText(QStringView text)
{
    for (std::size_t i = 0; i < enumTexts<E>.size(); ++i) {
        if (enum_detail::sameText(text, enumTexts<E>[i]))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

} // namespace ostrel

// Describes an enumeration declared elsewhere; the members must be listed in declaration
// order, which the static_assert checks.
#define OSTREL_ENUM_DESCRIBE_AS(Type, TypeText, ...)                                                                   \
    constexpr auto ostrelEnumInfo(Type)                                                                                \
    {                                                                                                                  \
        return ::ostrel::enum_detail::makeInfo<::ostrel::enum_detail::countNames(#__VA_ARGS__)>(TypeText,              \
                                                                                                #__VA_ARGS__);         \
    }                                                                                                                  \
    static_assert(                                                                                                     \
        [] {                                                                                                           \
            using enum Type;                                                                                           \
            constexpr Type members[] = {__VA_ARGS__};                                                                  \
            for (std::size_t i = 0; i < std::size(members); ++i)                                                       \
                if (static_cast<std::size_t>(members[i]) != i)                                                         \
                    return false;                                                                                      \
            return std::size(members) == ostrelEnumInfo(Type{}).names.size();                                          \
        }(),                                                                                                           \
        "members of " #Type " must be listed in declaration order");                                                   \
    static_assert(::ostrel::enum_detail::allDistinct(ostrelEnumInfo(Type{}).names));

#define OSTREL_ENUM_DESCRIBE(Type, ...) OSTREL_ENUM_DESCRIBE_AS(Type, #Type, __VA_ARGS__)

#define OSTREL_ENUM(Type, ...)                                                                                         \
    enum class Type { __VA_ARGS__ };                                                                                   \
    OSTREL_ENUM_DESCRIBE_AS(Type, #Type, __VA_ARGS__)

#define OSTREL_PRIVATE_ENUM(Type, ...)                                                                                 \
    enum class Type { __VA_ARGS__ };                                                                                   \
    OSTREL_ENUM_DESCRIBE_AS(Type, "_" #Type, __VA_ARGS__)

#define OSTREL_ENUM_TEXTS(Type, ...)                                                                                   \
    constexpr auto ostrelEnumTexts(Type)                                                                               \
    {                                                                                                                  \
        return std::array<std::string_view, ::ostrel::enum_detail::countNames(#__VA_ARGS__)>{__VA_ARGS__};             \
    }                                                                                                                  \
    static_assert(ostrelEnumTexts(Type{}).size() == ostrelEnumInfo(Type{}).names.size());                              \
    static_assert(::ostrel::enum_detail::allDistinct(ostrelEnumTexts(Type{})));
