// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/guide_secrets.h"

#include "core/redaction.h"
#include "secure_store/secure_store.h"
#include "settings/settings_log.h"

#include <QJsonObject>
#include <QSet>

namespace ostrel {

namespace {

// Moves guide addresses that carry credentials between the link list and the keychain. An address
// can be a plain string, a reference object in the stored list, or a held string that stands for a
// reference in memory. Reading goes through heldGuideLinks or resolveGuideLinks; writing goes
// through keepGuideLinks, which restores references, writes secrets and then removes entries no
// longer referenced. The lists keep their order and length throughout, and entries that are not
// objects pass through unchanged.
const QString kUrl = QStringLiteral("url");
const QString kSecureRef = QStringLiteral("secureRef");
const QString kHeldPrefix = QStringLiteral("ostrel-keychain:");

// A missing, non-string or empty "secureRef" counts as no reference, so callers never ask the
// keychain for an empty key.
std::optional<QString> refOf(const QJsonValue& url)
{
    if (!url.isObject())
        return std::nullopt;
    const QJsonValue ref = url.toObject().value(kSecureRef);
    return ref.isString() && !ref.toString().isEmpty() ? std::optional<QString>(ref.toString()) : std::nullopt;
}

QJsonObject refObject(const QString& ref) { return QJsonObject{{kSecureRef, ref}}; }

QSet<QString> refsOf(const QJsonArray& links)
{
    QSet<QString> refs;
    for (const QJsonValue& link : links) {
        if (const std::optional<QString> ref = refOf(link.toObject().value(kUrl)))
            refs.insert(*ref);
    }
    return refs;
}

void tellUnavailable(const GuideKeychain& keychain, const QString& reason)
{
    // std::exchange sets the flag and returns its old value, so the first call logs and later ones
    // return. Copies of the keychain struct share the flag through its pointer; a null pointer
    // silences the warning.
    if (!keychain.told || std::exchange(*keychain.told, true))
        return;
    logWarning(lcSettings(),
               QStringLiteral("Keychain unavailable (%1); guide addresses with credentials are kept in the "
                              "private preferences file")
                   .arg(reason.isEmpty() ? QStringLiteral("no answer") : reason));
}

} // namespace

bool isHeldGuideAddress(const QString& url) { return url.startsWith(kHeldPrefix); }

bool holdsHeldGuideAddress(const QJsonArray& links)
{
    for (const QJsonValue& link : links) {
        const QJsonValue url = link.toObject().value(kUrl);
        if (refOf(url) || (url.isString() && isHeldGuideAddress(url.toString())))
            return true;
    }
    return false;
}

// A link whose url is {"secureRef": "settings.epgGuides/7"} gets the string
// "ostrel-keychain:settings.epgGuides/7"; storedGuideLinks strips the prefix to reverse this.
QJsonArray heldGuideLinks(const QJsonArray& links)
{
    QJsonArray out;
    for (const QJsonValue& value : links) {
        QJsonObject link = value.toObject();
        if (const std::optional<QString> ref = refOf(link.value(kUrl)))
            link.insert(kUrl, kHeldPrefix + *ref);
        // toObject gives an empty object for any other kind of value, so the original is appended
        // in that case.
        out.append(value.isObject() ? QJsonValue(link) : value);
    }
    return out;
}

QCoro::Task<QJsonArray> resolveGuideLinks(GuideKeychain keychain, QJsonArray links)
{
    const std::shared_ptr<SecureStore> store = keychain.store;
    // By index and by copy: nothing the loop holds may be a temporary across co_await.
    QJsonArray out;
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QJsonValue value = links.at(i);
        QJsonObject link = value.toObject();
        const std::optional<QString> ref = refOf(link.value(kUrl));
        if (!ref) {
            out.append(value);
            continue;
        }
        SecureReadResult result;
        if (store) {
            try {
                result = co_await store->read(kGuideSecretService, *ref);
            } catch (const SecureStoreException& error) {
                result = SecureReadResult::unavailable(error.code());
            }
        } else {
            result = SecureReadResult::unavailable(QString());
        }
        // An entry that is simply not found is not reported, though it too becomes a held address
        // below.
        if (result.isUnavailable())
            tellUnavailable(keychain, result.reason);
        link.insert(kUrl, result.isFound() ? result.value : kHeldPrefix + *ref);
        out.append(link);
    }
    co_return out;
}

QJsonArray storedGuideLinks(const QJsonArray& links)
{
    QJsonArray out;
    for (const QJsonValue& value : links) {
        QJsonObject link = value.toObject();
        const QJsonValue url = link.value(kUrl);
        if (url.isString() && isHeldGuideAddress(url.toString()))
            link.insert(kUrl, refObject(url.toString().mid(kHeldPrefix.size())));
        out.append(value.isObject() ? QJsonValue(link) : value);
    }
    return out;
}

QCoro::Task<QJsonArray> keepGuideLinks(GuideKeychain keychain, QJsonArray links, std::optional<QJsonArray> previous)
{
    const std::shared_ptr<SecureStore> store = keychain.store;
    // Held addresses must become references first: they are then objects, fail the isString test
    // below, and are never written to the keychain as if they were secrets.
    const QJsonArray stored = storedGuideLinks(links);
    QJsonArray out;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QJsonValue value = stored.at(i);
        QJsonObject link = value.toObject();
        const QJsonValue url = link.value(kUrl);
        const QString id = link.value(QStringLiteral("id")).toString();
        // The keychain key is built from the link's id, so a link without one keeps its address in
        // the list.
        if (!store || !url.isString() || id.isEmpty() || !addressCarriesCredentials(url.toString())) {
            out.append(value);
            continue;
        }
        // The key depends on the id alone: id "7" gives "settings.epgGuides/7", and a changed
        // address for the same link goes under the same key.
        const QString ref = QStringLiteral("settings.epgGuides/") + id;
        SecureWriteResult result;
        try {
            result = co_await store->write(kGuideSecretService, ref, url.toString());
        } catch (const SecureStoreException& error) {
            result = SecureWriteResult::unavailable(error.code());
        }
        // The address is replaced only once the write is done; otherwise the link keeps it in
        // plain form and nothing is lost.
        if (result.isDone())
            link.insert(kUrl, refObject(ref));
        else
            tellUnavailable(keychain, result.reason);
        out.append(link);
    }
    // Removal waits until the whole new list is built, since only then is it known which
    // references are kept. Without a previous list nothing is removed.
    if (store && previous) {
        const QSet<QString> kept = refsOf(out);
        const QStringList before = refsOf(*previous).values();
        for (qsizetype i = 0; i < before.size(); ++i) {
            const QString ref = before.at(i);
            if (kept.contains(ref))
                continue;
            try {
                co_await store->remove(kGuideSecretService, ref);
            } catch (const SecureStoreException& error) {
                // A failed removal is logged and the loop goes on, so it does not stop the new
                // list from being returned.
                logWarning(lcSettings(),
                           QStringLiteral("Could not remove a guide address from the keychain (%1)").arg(error.code()));
            }
        }
    }
    co_return out;
}

} // namespace ostrel
