// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/ostrel_api_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

#include <cmath>

namespace ostrel {

namespace {

// Turns HTTP answers from the makers' server into JSON objects or typed errors. The body is first
// decoded to text by its charset, then decodeJson sorts it into object, other JSON value or no
// JSON at all. mapApiError uses that to prefer the server's own error object over the bare status,
// while decodeApiJson accepts only an object or a blank body. checkApiStatus should come first,
// because decodeApiJson does not look at the status.
std::string whatText(const QString& code, const QString& message)
{
    // The two-argument form of arg fills both places in one pass, so a "%2" inside the code is not
    // itself replaced by the message.
    return QStringLiteral("OstrelApiException(%1, %2)").arg(code, message).toStdString();
}

enum class JsonShape { object, otherValue, notJson };

// The object is filled only for the object shape, and the error text only for notJson.
struct DecodedJson {
    JsonShape shape = JsonShape::notJson;
    QJsonObject object;
    QString error;
};

// QJsonDocument reads only objects and arrays at the top; a scalar body still counts as JSON.
DecodedJson decodeJson(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject())
            return {JsonShape::object, document.object(), {}};
        return {JsonShape::otherValue, {}, {}};
    }
    QJsonParseError wrappedError{};
    // Brackets make a scalar readable: 5 becomes [5], an array of one. The size test keeps out an
    // empty text, which gives [], and "1,2", which gives two elements.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + bytes + "]", &wrappedError);
    if (wrappedError.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return {JsonShape::otherValue, {}, {}};
    // Reports the error of the first parse, since the second one is about the bracketed text and
    // not the real body.
    return {JsonShape::notJson, {}, error.errorString()};
}

QString statusCode(int status) { return QStringLiteral("HTTP_") + QString::number(status); }

QString capped(const QString& text)
{
    if (text.size() <= kApiErrorTextLimit)
        return text;
    qsizetype cut = kApiErrorTextLimit;
    // Cutting between the halves of a surrogate pair would leave a broken character. If the 1000th
    // unit is a high surrogate, 999 units are kept, and the ellipsis follows.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

} // namespace

OstrelApiException::OstrelApiException(QString code, QString message, std::optional<int> status,
                                       std::optional<QJsonObject> details)
    : AppError(code, message, whatText(code, message))
    , m_status(status)
    , m_details(std::move(details))
{
}

QString OstrelApiException::text() const { return QString::fromUtf8(what()); }

QString apiJsonText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Below 9.0e15 a double holds every whole number exactly and the cast to qint64 cannot
        // overflow, so 404.0 becomes "404". Fractions and larger values take the 17-digit form,
        // which is enough to read back the same double.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

QString apiBodyText(const HttpResponse& response)
{
    const QByteArray charset = response.mediaType().parameter("charset");
    if (!charset.isEmpty() && charset.compare("utf-8", Qt::CaseInsensitive) != 0 &&
        charset.compare("utf8", Qt::CaseInsensitive) != 0) {
        QStringDecoder decoder(charset.constData());
        // A charset name that Qt has no decoder for falls through to UTF-8 instead of failing.
        if (decoder.isValid())
            return decoder.decode(response.body);
    }
    return QString::fromUtf8(response.body);
}

HttpResponse checkApiStatus(HttpResponse response)
{
    if (response.status >= 200 && response.status <= 299)
        return response;
    throw mapApiError(response);
}

OstrelApiException mapApiError(const HttpResponse& response)
{
    const QString text = apiBodyText(response);
    const DecodedJson decoded = decodeJson(text);
    if (decoded.shape == JsonShape::object) {
        const QJsonValue errorValue = decoded.object.value(QStringLiteral("error"));
        // An "error" that is a plain text or number is not taken apart: {"error":"busy"} with
        // status 503 gives the code HTTP_503 and the whole body as message.
        if (errorValue.isObject()) {
            const QJsonObject error = errorValue.toObject();
            const QJsonValue code = error.value(QStringLiteral("code"));
            const QJsonValue message = error.value(QStringLiteral("message"));
            const QJsonValue details = error.value(QStringLiteral("details"));
            // Each field falls back by itself, so an error object with only a message still gets
            // HTTP_<status> as its code. A code sent as the number 42 becomes "42", and details
            // that are not an object are dropped.
            return OstrelApiException(
                code.isUndefined() || code.isNull() ? statusCode(response.status) : apiJsonText(code),
                message.isUndefined() || message.isNull() ? QStringLiteral("Request failed") : apiJsonText(message),
                response.status, details.isObject() ? std::optional<QJsonObject>(details.toObject()) : std::nullopt);
        }
    }
    return OstrelApiException(statusCode(response.status),
                              text.isEmpty() ? QStringLiteral("Request failed") : capped(text), response.status);
}

QJsonObject decodeApiJson(const HttpResponse& response)
{
    const QString text = apiBodyText(response);
    // Lets a successful answer without a body, such as a 204, pass as an empty object instead of a
    // format error.
    if (text.trimmed().isEmpty())
        return QJsonObject();
    const DecodedJson decoded = decodeJson(text);
    switch (decoded.shape) {
    case JsonShape::object:
        return decoded.object;
    case JsonShape::otherValue:
        throw OstrelApiException(QStringLiteral("INVALID_RESPONSE"), QStringLiteral("Expected JSON object"));
    case JsonShape::notJson:
        break;
    }
    throw ApiJsonFormatError("The answer is not JSON: " + decoded.error.toStdString());
}

} // namespace ostrel
