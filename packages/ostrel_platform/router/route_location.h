// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace ostrel {

// A location of the app: a path and its query. Query values are read as HTML forms write them
// ("+" is a space), which Qt's query classes do not do.
struct RouteLocation {
    QString path = QStringLiteral("/");
    QList<std::pair<QString, QString>> query;

    static RouteLocation parse(const QString& location);

    // The first value of `name`, or none.
    std::optional<QString> queryValue(const QString& name) const;
    QString toString() const;

    friend bool operator==(const RouteLocation&, const RouteLocation&) = default;
};

// One path segment with everything but unreserved characters percent-encoded ("/", "?", "#"
// included), so an id cannot change which route matches.
QString encodePathSegment(const QString& segment);
// A query component as forms write it: space as "+", everything else outside the unreserved
// set percent-encoded.
QString encodeQueryComponent(const QString& value);
// "+" is a space, then percent-decoding as UTF-8.
QString decodeQueryComponent(const QString& value);

} // namespace ostrel
