// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/ostrel_l10n.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace ostrel {

// The app's current language, one per QML engine: the localisation scope of everything the
// engine shows. The root applies the app language (settings, else the platform) to it; screens
// read it through l10nOf (C++) or the L10n singleton (QML), whose bindings re-evaluate when it
// changes.
class AppLanguage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString code READ code NOTIFY languageChanged)
    Q_PROPERTY(bool french READ isFrench NOTIFY languageChanged)

public:
    // The engine's language, created with the platform locale's language on first use and
    // owned by the engine.
    static AppLanguage& of(QQmlEngine& engine);
    // The engine's language when it exists, else null.
    static AppLanguage* existingOf(const QQmlEngine* engine);
    static AppLanguage* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    OstrelLocale language() const { return m_language; }
    void setLanguage(OstrelLocale language);
    // The settings' choice when there is one, else the platform locale.
    void applyChoice(std::optional<OstrelLocale> settingsChoice, QStringView platformLocaleName);

    const OstrelL10n& l10n() const { return l10nForLanguage(m_language); }
    QString code() const { return languageCode(m_language); }
    bool isFrench() const { return m_language == OstrelLocale::fr; }

    // The sentences in the language of `code` ("en" or "fr"); QML passes AppLanguage.code so
    // that its bindings follow the language.
    Q_INVOKABLE QString legalConsentSentenceIn(const QString& code, const QString& termsLabel,
                                               const QString& privacyLabel) const;
    Q_INVOKABLE QString accountCreationLegalSentenceIn(const QString& code, const QString& termsLabel,
                                                       const QString& privacyLabel) const;

signals:
    void languageChanged();

private:
    AppLanguage(OstrelLocale language, QObject* parent);

    OstrelLocale m_language;
};

// Gives `scope` and everything under it (child objects, child items) its own language.
void setL10nScope(QObject* scope, OstrelLocale language);
void clearL10nScope(QObject* scope);

// The localisation object of the nearest scope above `context`: a scope set on it or an object
// or item above it, else the language of its QML engine. Without one, a programming error:
// l10nOf throws ProgramError at once, maybeL10nOf answers null.
const OstrelL10n& l10nOf(const QObject* context);
const OstrelL10n* maybeL10nOf(const QObject* context);
// The language of the object's QML engine alone; English when it has none.
const OstrelL10n& engineL10nOf(const QObject* object);

} // namespace ostrel
