#include "core/app_language.h"

#include <QJSEngine>
#include <QQuickItem>

#include <atomic>
#include <stdexcept>

namespace ostrel {
namespace {

constexpr const char* kScopeProperty = "_ostrelL10nLanguage";

std::atomic<AppLanguage*> g_instance{nullptr};

const QObject* nextScopeCandidate(const QObject* object)
{
    if (const auto* item = qobject_cast<const QQuickItem*>(object)) {
        if (item->parentItem())
            return item->parentItem();
    }
    return object->parent();
}

} // namespace

AppLanguage::AppLanguage(OstrelLocale language) : m_language(language) {}

AppLanguage& AppLanguage::instance()
{
    static AppLanguage* const language = [] {
        auto* created = new AppLanguage(chooseAppLanguage(std::nullopt, QStringView(platformLocaleName())));
        g_instance.store(created);
        return created;
    }();
    return *language;
}

AppLanguage* AppLanguage::existing()
{
    return g_instance.load();
}

AppLanguage* AppLanguage::create(QQmlEngine*, QJSEngine*)
{
    AppLanguage* language = &instance();
    // Shared by every engine; none of them may delete it.
    QJSEngine::setObjectOwnership(language, QJSEngine::CppOwnership);
    return language;
}

void AppLanguage::setLanguage(OstrelLocale language)
{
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
    if (scope)
        scope->setProperty(kScopeProperty, languageCode(language));
}

void clearL10nScope(QObject* scope)
{
    if (scope)
        scope->setProperty(kScopeProperty, QVariant());
}

const OstrelL10n* maybeL10nOf(const QObject* context)
{
    for (const QObject* object = context; object; object = nextScopeCandidate(object)) {
        const QVariant scoped = object->property(kScopeProperty);
        if (scoped.isValid())
            return &l10nForLanguage(enumFromName(QStringView(scoped.toString()), OstrelLocale::en));
    }
    if (const AppLanguage* app = AppLanguage::existing())
        return &app->l10n();
    return nullptr;
}

const OstrelL10n& l10nOf(const QObject* context)
{
    if (const OstrelL10n* l10n = maybeL10nOf(context))
        return *l10n;
    throw std::logic_error("l10nOf: no localisation scope and no app language");
}

} // namespace ostrel
