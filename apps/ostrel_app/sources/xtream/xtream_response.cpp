// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/xtream/xtream_response.h"

#include "sources/source_exception.h"

#include <algorithm>

namespace ostrel {

// Turns panel answers that are not the expected list into retry delays, exceptions and message
// texts. A raw body goes through xtreamNotAListMessage, which classifies it with FlatJsonParser
// and hands the kind to xtreamExpectedArrayMessage, while throwForXtreamObjectResponse works on an
// object already parsed. The functions share no state and can be called in any order.
std::optional<Millis> parseXtreamRetryAfter(const QByteArray& header)
{
    const QByteArray text = header.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong seconds = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Clamped before the multiplication, so a huge value cannot overflow: 120 gives 30000 ms, -5
    // gives 0.
    return Millis(std::clamp<qlonglong>(seconds, 0, 30) * 1000);
}

void throwForXtreamObjectResponse(const FlatJsonObject& object)
{
    if (const std::optional<FlatJsonObject> userInfo = object.object("user_info")) {
        // Tested before auth, so an expired account that is also refused is reported as expired.
        if (userInfo->text("status").value_or(QString()).trimmed().toLower() == u"expired")
            throw SourceException(QStringLiteral("ACCOUNT_EXPIRED"), QStringLiteral("Source account has expired."));
        const auto kind = userInfo->kind("auth");
        // Read by its JSON kind, so that false and 0 both count as refused.
        const bool refused =
            kind == FlatJsonObject::Kind::boolean ? userInfo->boolean("auth") == false : userInfo->integer("auth") == 0;
        if (refused)
            throw SourceException(QStringLiteral("AUTH_FAILED"),
                                  QStringLiteral("Source account rejected the credentials (auth=0)."));
    }
    throw SourceInvalidResponseException(QStringLiteral("Expected a JSON array but received a JSON object."));
}

QString xtreamPayloadLimitMessage(qint64 maxBytes)
{
    // Integer division rounds down: 1572864 bytes reads as 1 MB.
    return QStringLiteral("Xtream response exceeds the %1 MB safety limit.").arg(maxBytes / 1048576);
}

QString xtreamExpectedArrayMessage(FlatJsonParser::DocumentKind kind)
{
    using Kind = FlatJsonParser::DocumentKind;
    QString type;
    switch (kind) {
    case Kind::string:
        type = QStringLiteral("String");
        break;
    case Kind::integer:
        type = QStringLiteral("int");
        break;
    case Kind::real:
        type = QStringLiteral("double");
        break;
    case Kind::boolean:
        type = QStringLiteral("bool");
        break;
    case Kind::null:
        type = QStringLiteral("Null");
        break;
    case Kind::object:
        return QStringLiteral("Expected a JSON array but received a JSON object.");
    case Kind::arrayOfArrays:
        return QStringLiteral("Expected a JSON array of objects but received an array of arrays.");
    // Neither kind names a wrong type. xtreamNotAListMessage answers invalid itself and does not
    // pass it here.
    case Kind::array:
    case Kind::invalid:
        type = QStringLiteral("nothing readable");
        break;
    }
    return QStringLiteral("Expected a JSON array but received ") + type + u'.';
}

QString xtreamEmptyResponseMessage() { return QStringLiteral("Xtream response is empty."); }

QString xtreamNotAListMessage(std::string_view text)
{
    FlatJsonParser parser;
    // Parsed for the kind alone; the callback drops the objects it is handed.
    const FlatJsonParser::DocumentKind kind = parser.parseDocument(text, [](FlatJsonObject&&) {});
    if (kind == FlatJsonParser::DocumentKind::invalid)
        return QStringLiteral("Xtream response is not valid JSON.");
    return xtreamExpectedArrayMessage(kind);
}

QByteArrayView withoutByteOrderMark(QByteArrayView bytes)
{
    // The result views the same memory, so the caller's buffer must outlive it.
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

} // namespace ostrel
