// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "sources/flat_json_object.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>

namespace ostrel {

// A panel's Retry-After: whole seconds only (a date gives none), kept within 0..30 s.
std::optional<Millis> parseXtreamRetryAfter(const QByteArray& header);

// A panel answered one object where a list was expected: an expired account
// ("ACCOUNT_EXPIRED"), refused credentials ("AUTH_FAILED"), else "INVALID_RESPONSE". Always
// throws.
[[noreturn]] void throwForXtreamObjectResponse(const FlatJsonObject& object);

// "Xtream response exceeds the <N> MB safety limit.", N the cap in whole MiB.
QString xtreamPayloadLimitMessage(qint64 maxBytes);

// "Expected a JSON array but received <type>." for a document that is not an array.
QString xtreamExpectedArrayMessage(FlatJsonParser::DocumentKind kind);

// "Xtream response is empty.", for a body of blanks or nothing.
QString xtreamEmptyResponseMessage();

// What a list answer that is not an array was: the message of its kind, or "Xtream response is
// not valid JSON.".
QString xtreamNotAListMessage(std::string_view text);

// One leading UTF-8 byte-order mark, which some panels put before their JSON.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes);

} // namespace ostrel
