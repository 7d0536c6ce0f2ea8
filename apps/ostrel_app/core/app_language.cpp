// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_language.h"

#include "core/app_error.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>

#include <stdexcept>

namespace ostrel {
namespace {

constexpr const char* kScopeProperty = "_ostrelL10nLanguage";
constexpr const char* kEngineLanguageName = "ostrel.appLanguage";

// One step up the scope walk. An item's visual parent goes before its QObject parent, because the
// two can differ; an item without a visual parent, and any other object, uses the QObject parent.
// Null ends the walk.
const QObject* nextScopeCandidate(const QObject* object)
{
    if (const auto* item = qobject_cast<const QQuickItem*>(object)) {
        if (item->parentItem())
            return item->parentItem();
    }
    return object->parent();
}

} // namespace

AppLanguage::AppLanguage(OstrelLocale language, QObject* parent)
    : QObject(parent)
    , m_language(language)
{
}

AppLanguage& AppLanguage::of(QQmlEngine& engine)
{
    if (AppLanguage* existing = existingOf(&engine))
        return *existing;
    // No settings choice is known at this point, so the platform locale decides until applyChoice
    // or setLanguage changes it.
    auto* created = new AppLanguage(chooseAppLanguage(std::nullopt, QStringView(platformLocaleName())), &engine);
    // existingOf finds the instance by this name among the engine's direct children. Without the
    // name, each call would create another one.
    created->setObjectName(QLatin1String(kEngineLanguageName));
    // The engine owns it as its child; QML must never collect it.
    QJSEngine::setObjectOwnership(created, QJSEngine::CppOwnership);
    return *created;
}

AppLanguage* AppLanguage::existingOf(const QQmlEngine* engine)
{
    if (!engine)
        return nullptr;
    return engine->findChild<AppLanguage*>(QLatin1String(kEngineLanguageName), Qt::FindDirectChildrenOnly);
}

AppLanguage* AppLanguage::create(QQmlEngine* qmlEngine, QJSEngine*) { return &of(*qmlEngine); }

void AppLanguage::setLanguage(OstrelLocale language)
{
    // An unchanged language emits nothing, so bindings are not evaluated again for no reason.
    if (language == m_language)
        return;
    m_language = language;
    emit languageChanged();
}

void AppLanguage::applyChoice(std::optional<OstrelLocale> settingsChoice, QStringView platformLocaleName)
{
    setLanguage(chooseAppLanguage(settingsChoice, platformLocaleName));
}

QString AppLanguage::legalConsentSentenceIn(const QString& code, const QString& termsLabel,
                                            const QString& privacyLabel) const
{
    return l10nForLanguage(enumFromName(QStringView(code), m_language)).legalConsentSentence(termsLabel, privacyLabel);
}

QString AppLanguage::accountCreationLegalSentenceIn(const QString& code, const QString& termsLabel,
                                                    const QString& privacyLabel) const
{
    return l10nForLanguage(enumFromName(QStringView(code), m_language))
        .accountCreationLegalSentence(termsLabel, privacyLabel);
}

void setL10nScope(QObject* scope, OstrelLocale language)
{
    // The class declares no such property, so Qt keeps it as a dynamic one on the object itself;
    // descendants find it by walking up.
    if (scope)
        scope->setProperty(kScopeProperty, languageCode(language));
}

void clearL10nScope(QObject* scope)
{
    // Setting an invalid QVariant removes a dynamic property, so the walk goes past this object to
    // the next scope above.
    if (scope)
        scope->setProperty(kScopeProperty, QVariant());
}

const OstrelL10n* maybeL10nOf(const QObject* context)
{
    const QQmlEngine* engine = nullptr;
    // The nearest scope wins at once, so the engine's language counts only when the whole chain
    // has no scope.
    for (const QObject* object = context; object; object = nextScopeCandidate(object)) {
        const QVariant scoped = object->property(kScopeProperty);
        if (scoped.isValid())
            return &l10nForLanguage(enumFromName(QStringView(scoped.toString()), OstrelLocale::en));
        // Keeps the first engine found on the way up, since the context itself may not come from
        // QML. The walk goes on because a scope higher up still takes precedence.
        if (!engine)
            engine = qmlEngine(object);
    }
    // existingOf accepts a null engine and creates nothing, so a lookup has no side effects.
    if (const AppLanguage* engineLanguage = AppLanguage::existingOf(engine))
        return &engineLanguage->l10n();
    return nullptr;
}

const OstrelL10n& engineL10nOf(const QObject* object)
{
    // Asks only for the object's own engine; neither its parents nor any scope set on them are
    // consulted.
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(object));
    return l10nForLanguage(language && language->isFrench() ? OstrelLocale::fr : OstrelLocale::en);
}

const OstrelL10n& l10nOf(const QObject* context)
{
    if (const OstrelL10n* l10n = maybeL10nOf(context))
        return *l10n;
    throw ProgramError(QStringLiteral("l10nOf: no localisation scope above this object"));
}

} // namespace ostrel
