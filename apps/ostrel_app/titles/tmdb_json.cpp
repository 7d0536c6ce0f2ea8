// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_json.h"

#include "core/app_error.h"

#include <algorithm>
#include <cmath>

namespace ostrel::json {

// Reads typed members from JSON objects, with undefined or null counting as none. Each reader
// checks the type first and leaves through the throwing wrongType on a mismatch, so Qt's silent
// default values never pass for data.
void wrongType(const char* field, const char* expected)
{
    throw DataFormatError(QStringLiteral("%1 is not %2").arg(QLatin1String(field), QLatin1String(expected)));
}

std::optional<QString> optText(const QJsonObject& object, const char* field)
{
    const QJsonValue value = object.value(QLatin1String(field));
    if (absent(value))
        return std::nullopt;
    if (!value.isString())
        wrongType(field, "a text");
    return value.toString();
}

std::optional<double> optNumber(const QJsonObject& object, const char* field)
{
    const QJsonValue value = object.value(QLatin1String(field));
    if (absent(value))
        return std::nullopt;
    if (!value.isDouble())
        wrongType(field, "a number");
    return value.toDouble();
}

QJsonArray arrayOrEmpty(const QJsonValue& value, const char* field)
{
    if (absent(value))
        return {};
    if (!value.isArray())
        wrongType(field, "a list");
    return value.toArray();
}

// The clamp comes before the cast because casting a double outside qint64's range is undefined.
// Within 9.0e15, below 2^53, a double holds each whole number exactly. Fractions go towards zero:
// -2.7 gives -2.
qint64 wholePart(double number)
{
    if (!std::isfinite(number))
        return 0;
    return static_cast<qint64>(std::clamp(std::trunc(number), -9.0e15, 9.0e15));
}

} // namespace ostrel::json
