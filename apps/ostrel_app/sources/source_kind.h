// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

#include <optional>

namespace ostrel {

// The kind of a source, held as its id text. Ids no module knows are kept as they are: the
// record survives, and the source simply has no module to answer for it.
struct SourceKind {
    QString id = QStringLiteral("m3u");

    static SourceKind xtream() { return {QStringLiteral("xtream")}; }
    static SourceKind m3u() { return {QStringLiteral("m3u")}; }
    static SourceKind stremio() { return {QStringLiteral("stremio")}; }

    bool isXtream() const { return id == u"xtream"; }
    bool isM3u() const { return id == u"m3u"; }
    bool isStremio() const { return id == u"stremio"; }

    friend bool operator==(const SourceKind&, const SourceKind&) = default;
    friend auto operator<=>(const SourceKind& a, const SourceKind& b) { return a.id.compare(b.id) <=> 0; }
};

// The kind for a stored id; none reads as "m3u".
inline SourceKind sourceKindFromId(const std::optional<QString>& id)
{
    return id ? SourceKind{*id} : SourceKind::m3u();
}

} // namespace ostrel
