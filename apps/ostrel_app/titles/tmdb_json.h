// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Readers of the metadata service's JSON answers: an absent or null member is none, a member of
// the wrong type is a DataFormatError naming it.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace ostrel::json {

[[noreturn]] void wrongType(const char* field, const char* expected);
inline bool absent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }
std::optional<QString> optText(const QJsonObject& object, const char* field);
std::optional<double> optNumber(const QJsonObject& object, const char* field);
// An absent list is empty.
QJsonArray arrayOrEmpty(const QJsonValue& value, const char* field);
inline QJsonArray optArray(const QJsonObject& object, const char* field)
{
    return arrayOrEmpty(object.value(QLatin1String(field)), field);
}
// The whole part of a number, 0 for what is not finite, clamped to what an id can be.
qint64 wholePart(double number);

} // namespace ostrel::json
