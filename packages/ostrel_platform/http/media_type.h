// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace ostrel {

// A Content-Type value taken apart: "Application/JSON; Charset=\"UTF-8\"" gives essence
// "application/json" and parameter("charset") "UTF-8".
struct MediaType {
    QByteArray essence; // type/subtype, lower case; empty when unparsable
    QList<QPair<QByteArray, QByteArray>> parameters; // names lower case, values unquoted

    static MediaType parse(const QByteArray& value);
    QByteArray parameter(const QByteArray& name) const;
    QByteArray type() const { return essence.left(essence.indexOf('/')); }
    QByteArray subtype() const { return essence.mid(essence.indexOf('/') + 1); }
    bool isJson() const { return essence == "application/json" || essence.endsWith("+json"); }
};

} // namespace ostrel
