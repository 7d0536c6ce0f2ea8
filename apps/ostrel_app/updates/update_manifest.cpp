// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "updates/update_manifest.h"

#include "core/app_error_reporter.h"
#include "core/enum_text.h"
#include "updates/ed25519.h"

#include <QCborValue>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

#ifndef OSTREL_OTA_PUBLIC_KEYS
// Turns an update server's JSON answer into an UpdateManifest and accepts it after a signature
// check and an expiry check. Parsing comes first: parseUpdateCheckResponse reads the manifest,
// signature and key id without judging whether they belong together.
// TrustedUpdateKeys::fromKeySetText builds the key set from text, either JSON or a looser unquoted
// form. verifyUpdateManifest then writes the parsed manifest back as canonical JSON and checks the
// signature over those bytes, not over the received text. Reading and writing therefore have to
// stay in step: a change in how a member is read or written can change the bytes that are checked.
#define OSTREL_OTA_PUBLIC_KEYS ""
#endif

namespace ostrel {

namespace {

QString key(const char* name) { return QString::fromLatin1(name); }

QString compactJson(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return {};
}

// A value's text form: texts as they are, numbers in decimal, true/false, JSON for the rest.
QString textForm(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const QCborValue number = QCborValue::fromJsonValue(value);
        if (number.isInteger())
            return QString::number(number.toInteger());
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    default:
        return compactJson(value);
    }
}

bool isAbsent(const QJsonValue& value) { return value.isNull() || value.isUndefined(); }

// Missing and null members give the fallback, while an empty text is kept as it is. A member of
// another type is not refused: a target_version sent as the number 2 becomes "2".
QString textOr(const QJsonObject& object, const char* name, const QString& fallback)
{
    const QJsonValue value = object.value(key(name));
    return isAbsent(value) ? fallback : textForm(value);
}

std::optional<QString> optionalText(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(key(name));
    if (isAbsent(value))
        return std::nullopt;
    return textForm(value);
}

// Reads a member that has no fallback. A missing or null one skips the lookup and shows as "null"
// in the message, for example "Unsupported OTA platform: null".
template <typename E> E wireEnum(const QJsonObject& object, const char* name, const char* what)
{
    const QJsonValue value = object.value(key(name));
    const QString text = textForm(value);
    if (!isAbsent(value)) {
        if (const std::optional<E> member = enumFromWireText<E>(text))
            return *member;
    }
    throw AppUpdateException(QStringLiteral("Unsupported OTA %1: %2").arg(QString::fromLatin1(what), text));
}

// Accepts numbers and decimal texts: 42 and "42" give 42, 12.9 is cut to 12, while the text
// "12.9", true, objects and arrays give none.
std::optional<qint64> integerOf(const QJsonValue& value)
{
    if (value.isDouble()) {
        const QCborValue number = QCborValue::fromJsonValue(value);
        if (number.isInteger())
            return number.toInteger();
        const double truncated = std::trunc(value.toDouble());
        // Casting a double outside the qint64 range is undefined in C++, so the bounds stay a
        // little inside the limit of about 9.223e18.
        if (!std::isfinite(truncated) || truncated < -9.2e18 || truncated > 9.2e18)
            return std::nullopt;
        return qint64(truncated);
    }
    if (isAbsent(value))
        return std::nullopt;
    bool ok = false;
    const qint64 parsed = textForm(value).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

qint64 requiredInteger(const QJsonObject& object, const char* name)
{
    if (const std::optional<qint64> value = integerOf(object.value(key(name))))
        return *value;
    throw AppUpdateException(QStringLiteral("Invalid integer value in OTA payload."));
}

// Missing, blank and malformed addresses all give none and so are written back as null. If the
// signer covered some other text there, the canonical bytes differ and verification fails.
std::optional<QUrl> addressOf(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(key(name));
    if (isAbsent(value))
        return std::nullopt;
    const QString text = textForm(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // An address whose written form reads back as another one (a '#' inside its fragment, say)
    // would be stored and signed as something else than what was read: it counts as none.
    if (QUrl(url.toString(QUrl::FullyEncoded), QUrl::StrictMode) != url)
        return std::nullopt;
    return url;
}

std::optional<Micros> instantOf(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    // Micros counts microseconds and QDateTime gives milliseconds, hence the factor: 1500 ms
    // becomes 1500000. Finer digits of the text are lost here.
    return Micros(time.toUTC().toMSecsSinceEpoch() * 1000);
}

QJsonValue textOrNull(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }
QJsonValue addressOrNull(const std::optional<QUrl>& url)
{
    return url ? QJsonValue(url->toString(QUrl::FullyEncoded)) : QJsonValue();
}

// Escapes quotation marks, backslashes and control characters below 0x20; a slash and non-ASCII
// characters go out unescaped. The signer must choose the same escapes, since one differing byte
// breaks the signature.
void writeString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        // Where char is signed, the bytes of a non-ASCII character are negative and would pass for
        // control characters; as unsigned, the first byte of "é" is 0xC3.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void writeValue(QByteArray& out, const QJsonValue& value);

void writeObject(QByteArray& out, const QJsonObject& object)
{
    QStringList keys = object.keys();
    // Code unit by code unit, whatever order the container keeps.
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return QStringView(a).compare(QStringView(b)) < 0; });
    out += '{';
    bool first = true;
    for (const QString& name : keys) {
        if (!first)
            out += ',';
        first = false;
        writeString(out, name);
        out += ':';
        writeValue(out, object.value(name));
    }
    out += '}';
}

// Writes no spaces or line breaks, keeps array elements in their order and hands objects to
// writeObject for sorting. Numbers follow the same rule as in textForm, so 42.0 is written as 42.
void writeValue(QByteArray& out, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        writeObject(out, value.toObject());
        break;
    case QJsonValue::Array: {
        out += '[';
        bool first = true;
        for (const QJsonValue& element : value.toArray()) {
            if (!first)
                out += ',';
            first = false;
            writeValue(out, element);
        }
        out += ']';
        break;
    }
    case QJsonValue::String:
        writeString(out, value.toString());
        break;
    case QJsonValue::Double: {
        const QCborValue number = QCborValue::fromJsonValue(value);
        out += number.isInteger() ? QByteArray::number(number.toInteger())
                                  : QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    }
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    default:
        out += "null";
    }
}

} // namespace

QString updateErrorText(std::exception_ptr error)
{
    QString text = errorText(error);
    // The marker is looked for anywhere in the text; 11 is its length with the space. "Exception:
    // no key" becomes "no key".
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

UpdateCheckResponse parseUpdateCheckResponse(const QJsonObject& answer)
{
    const QJsonValue manifest = answer.value(QStringLiteral("manifest"));
    if (!manifest.isObject())
        throw AppUpdateException(QStringLiteral("Invalid OTA response: missing manifest payload"));
    UpdateCheckResponse response;
    response.manifest = parseUpdateManifest(manifest.toObject());
    // A missing signature or key id does not fail here but becomes an empty text;
    // verifyUpdateManifest later refuses an answer with an empty signature.
    response.signature = textOr(answer, "signature", QString());
    response.keyId = textOr(answer, "key_id", QString());
    return response;
}

UpdateManifest parseUpdateManifest(const QJsonObject& object)
{
    UpdateManifest manifest;
    // Fallbacks become part of what the signature is checked over: an answer without channel is
    // written back as "stable", so it must have been signed with that value. Members not read here
    // do not reach the canonical bytes.
    manifest.manifestVersion = textOr(object, "manifest_version", QStringLiteral("1"));
    manifest.platform = wireEnum<AppUpdatePlatform>(object, "platform", "platform");
    manifest.surface = wireEnum<AppSurface>(object, "surface", "surface");
    manifest.distribution = wireEnum<AppUpdateDistribution>(object, "distribution", "distribution");
    manifest.channel = textOr(object, "channel", QStringLiteral("stable"));
    manifest.targetVersion = textOr(object, "target_version", QString());
    manifest.targetBuild = requiredInteger(object, "target_build");
    manifest.minSupportedVersion = textOr(object, "min_supported_version", QString());
    manifest.minAllowedBuild = requiredInteger(object, "min_allowed_build");
    manifest.releaseSequence = requiredInteger(object, "release_sequence");
    manifest.availability = wireEnum<AppUpdateAvailability>(object, "availability", "availability");
    manifest.transport = wireEnum<AppUpdateTransport>(object, "transport", "transport");
    manifest.downloadUrl = addressOf(object, "download_url");
    manifest.storeUrl = addressOf(object, "store_url");
    manifest.sha256 = optionalText(object, "sha256");
    manifest.size = integerOf(object.value(QStringLiteral("size")));
    manifest.notesUrl = addressOf(object, "notes_url");
    // The text is kept beside the parsed instant because the instant cannot restore it: several
    // spellings mean the same moment, and the signature covers the spelling.
    manifest.expiresAtText = optionalText(object, "expires_at");
    manifest.expiresAt = manifest.expiresAtText ? instantOf(*manifest.expiresAtText) : std::nullopt;
    manifest.publishedAt = textOr(object, "published_at", QString());
    return manifest;
}

QJsonObject updateManifestToJson(const UpdateManifest& manifest)
{
    // The order of the inserts has no effect on the signed bytes, as writeObject sorts the keys.
    // Adding, renaming or leaving out a member invalidates signatures made over the former shape.
    QJsonObject json;
    json.insert(QStringLiteral("availability"), enumWireText(manifest.availability));
    json.insert(QStringLiteral("channel"), manifest.channel);
    json.insert(QStringLiteral("distribution"), enumWireText(manifest.distribution));
    json.insert(QStringLiteral("download_url"), addressOrNull(manifest.downloadUrl));
    json.insert(QStringLiteral("expires_at"), textOrNull(manifest.expiresAtText));
    json.insert(QStringLiteral("manifest_version"), manifest.manifestVersion);
    json.insert(QStringLiteral("min_allowed_build"), manifest.minAllowedBuild);
    json.insert(QStringLiteral("min_supported_version"), manifest.minSupportedVersion);
    json.insert(QStringLiteral("notes_url"), addressOrNull(manifest.notesUrl));
    json.insert(QStringLiteral("platform"), enumWireText(manifest.platform));
    json.insert(QStringLiteral("published_at"), manifest.publishedAt);
    json.insert(QStringLiteral("release_sequence"), manifest.releaseSequence);
    json.insert(QStringLiteral("sha256"), textOrNull(manifest.sha256));
    json.insert(QStringLiteral("size"), manifest.size ? QJsonValue(*manifest.size) : QJsonValue());
    json.insert(QStringLiteral("store_url"), addressOrNull(manifest.storeUrl));
    json.insert(QStringLiteral("surface"), enumWireText(manifest.surface));
    json.insert(QStringLiteral("target_build"), manifest.targetBuild);
    json.insert(QStringLiteral("target_version"), manifest.targetVersion);
    json.insert(QStringLiteral("transport"), enumWireText(manifest.transport));
    return json;
}

QByteArray canonicalJsonBytes(const QJsonObject& object)
{
    QByteArray out;
    writeObject(out, object);
    return out;
}

QByteArray canonicalManifestBytes(const UpdateManifest& manifest)
{
    return canonicalJsonBytes(updateManifestToJson(manifest));
}

// Both alphabets and either padding style are brought to one padded standard form before decoding.
// An empty text decodes to empty bytes, not to none.
std::optional<QByteArray> decodeBase64Loose(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    bytes.replace('-', '+').replace('_', '/');
    while (bytes.endsWith('='))
        bytes.chop(1);
    // Four characters carry three bytes, and a single left-over character holds 6 bits, less than
    // one byte, so no valid text has this length.
    if (bytes.size() % 4 == 1)
        return std::nullopt;
    // A 32-byte key takes 43 characters without padding, 43 % 4 is 3 and one "=" is added; a
    // 64-byte signature takes 86 and gets two.
    while (bytes.size() % 4 != 0)
        bytes.append('=');
    auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

QString buildUpdatePublicKeysText() { return QString::fromUtf8(OSTREL_OTA_PUBLIC_KEYS); }

QString unquoteKeyText(const QString& text)
{
    QString out = text.trimmed();
    // The size check keeps a lone quotation mark from counting as both ends of a pair. 'k1' gives
    // k1, while a text with unequal marks at its ends stays as it is.
    if (out.size() >= 2 && (out.front() == u'"' || out.front() == u'\'') && out.back() == out.front())
        out = out.mid(1, out.size() - 2).trimmed();
    return out;
}

std::optional<QJsonObject> parseLooseKeyMap(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'{') || !trimmed.endsWith(u'}'))
        return std::nullopt;
    const QString inside = trimmed.mid(1, trimmed.size() - 2).trimmed();
    QJsonObject map;
    if (inside.isEmpty())
        return map;
    // Splits at every comma, quoted or not, so neither an id nor a value can contain one, and a
    // trailing comma makes an empty piece that fails the whole text.
    for (const QString& rawPiece : inside.split(u',')) {
        const QString piece = rawPiece.trimmed();
        // The first colon divides the piece, so a value may hold further colons. Position -1 means
        // no colon and 0 an empty id; "k1: abc" has it at 2 and gives k1 and abc.
        const qsizetype colon = piece.indexOf(u':');
        if (piece.isEmpty() || colon <= 0 || colon == piece.size() - 1)
            return std::nullopt;
        const QString id = unquoteKeyText(piece.left(colon));
        const QString value = unquoteKeyText(piece.mid(colon + 1));
        if (id.isEmpty() || value.isEmpty())
            return std::nullopt;
        map.insert(id, value);
    }
    return map;
}

QJsonObject updatePublicKeys(const QString& keySetText)
{
    const QString text = keySetText.trimmed();
    if (text.isEmpty() || text == u"{}")
        return {};
    QJsonParseError error{};
    // Strict JSON is tried first, and the loose form serves for text that does not parse, such as
    // {k1: abc}. When both fail, the message carries the JSON parser's reason and offset.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError) {
        if (!document.isObject())
            throw AppUpdateException(QStringLiteral("OSTREL_OTA_PUBLIC_KEYS must be a JSON object."));
        return document.object();
    }
    if (std::optional<QJsonObject> loose = parseLooseKeyMap(text))
        return *loose;
    throw AppUpdateException(QStringLiteral("OSTREL_OTA_PUBLIC_KEYS is not valid JSON: %1 at offset %2.")
                                 .arg(error.errorString())
                                 .arg(error.offset));
}

TrustedUpdateKeys TrustedUpdateKeys::fromKeySetText(const QString& keySetText)
{
    TrustedUpdateKeys keys;
    const QJsonObject object = updatePublicKeys(keySetText);
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Entries with a blank or non-string value are skipped before the id is looked at, so they
        // raise no error; their id is then unknown and a manifest signed under it is refused.
        if (!it.value().isString() || it.value().toString().trimmed().isEmpty())
            continue;
        // A key that cannot serve fails the set now, not at the first check it would pass or fail.
        if (it.key().trimmed().isEmpty())
            throw AppUpdateException(QStringLiteral("An OTA public key has an empty key id."));
        const std::optional<QByteArray> raw = decodeBase64Loose(it.value().toString());
        if (!raw)
            throw AppUpdateException(QStringLiteral("OTA public key %1 is not valid base64.").arg(it.key()));
        if (raw->size() != kEd25519PublicKeyBytes)
            throw AppUpdateException(QStringLiteral("OTA public key %1 is not a 32-byte Ed25519 key.").arg(it.key()));
        if (isSmallOrderEd25519Key(*raw))
            throw AppUpdateException(
                QStringLiteral("OTA public key %1 is a point of small order, which any signature matches.")
                    .arg(it.key()));
        keys.insert(it.key(), *raw);
    }
    return keys;
}

std::optional<QByteArray> TrustedUpdateKeys::key(const QString& keyId) const
{
    const auto it = m_keys.constFind(keyId);
    if (it == m_keys.constEnd())
        return std::nullopt;
    return *it;
}

UpdateManifest verifyUpdateManifest(const TrustedUpdateKeys& keys, const UpdateCheckResponse& response, Micros now)
{
    // The answer names its key, but the key itself comes from the trusted set; an unknown id ends
    // the check before any signature work.
    const std::optional<QByteArray> publicKey = keys.key(response.keyId);
    if (!publicKey)
        throw AppUpdateException(QStringLiteral("No OTA public key configured for key id %1.").arg(response.keyId));
    if (response.signature.trimmed().isEmpty())
        throw AppUpdateException(QStringLiteral("OTA response is missing a signature."));
    // Keys added through insert skip the checks of fromKeySetText, so the length is tested again
    // before the key reaches verifyEd25519.
    if (publicKey->size() != kEd25519PublicKeyBytes)
        throw AppUpdateException(QStringLiteral("OTA public key %1 is not a 32-byte Ed25519 key.").arg(response.keyId));
    // decodeBase64Loose does not strip white space, and the decoder refuses it, hence the trim.
    const std::optional<QByteArray> signature = decodeBase64Loose(response.signature.trimmed());
    // An undecodable or short signature is refused like one that does not verify.
    if (!signature || !verifyEd25519(*publicKey, canonicalManifestBytes(response.manifest), *signature))
        throw AppUpdateException(QStringLiteral("OTA signature verification failed."));
    // Tested after the signature, so the expiry is one the key holder signed. The comparison is
    // strict: with an expiry of 1000, a now of 1000 still passes and 1001 is refused.
    if (response.manifest.expiresAt && *response.manifest.expiresAt < now)
        throw AppUpdateException(QStringLiteral("OTA manifest has expired."));
    return response.manifest;
}

} // namespace ostrel
