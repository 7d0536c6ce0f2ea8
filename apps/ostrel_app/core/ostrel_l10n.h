// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"
#include "core/core_enums.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <stdexcept>

namespace ostrel {

// The localisation object. Visible texts are English/French pairs written where they are
// shown; the object only decides which of the two applies (anything not French is English).
class OstrelL10n {
public:
    // A sentence built around the two legal link labels (terms, privacy).
    using LegalSentence = std::function<QString(const QString& termsLabel, const QString& privacyLabel)>;

    virtual ~OstrelL10n() = default;
    OstrelL10n(const OstrelL10n&) = delete;
    OstrelL10n& operator=(const OstrelL10n&) = delete;

    // "en" or "fr".
    const QString& localeName() const { return m_localeName; }
    bool isFrench() const;
    OstrelLocale language() const { return isFrench() ? OstrelLocale::fr : OstrelLocale::en; }

    const QString& text(const QString& english, const QString& french) const { return isFrench() ? french : english; }

    virtual QString addActionLabel() const = 0;
    virtual QString legalConsentSentence(const QString& termsLabel, const QString& privacyLabel) const = 0;
    virtual QString accountCreationLegalSentence(const QString& termsLabel, const QString& privacyLabel) const = 0;

    // The same sentences as functions picked once and called later.
    LegalSentence legalConsentSentenceFunction() const;
    LegalSentence accountCreationLegalSentenceFunction() const;

protected:
    explicit OstrelL10n(QString localeName)
        : m_localeName(std::move(localeName))
    {
    }

private:
    QString m_localeName;
};

class EnglishStrings final : public OstrelL10n {
public:
    static const EnglishStrings& instance();
    QString addActionLabel() const override;
    QString legalConsentSentence(const QString& termsLabel, const QString& privacyLabel) const override;
    QString accountCreationLegalSentence(const QString& termsLabel, const QString& privacyLabel) const override;

private:
    EnglishStrings();
};

class FrenchStrings final : public OstrelL10n {
public:
    static const FrenchStrings& instance();
    QString addActionLabel() const override;
    QString legalConsentSentence(const QString& termsLabel, const QString& privacyLabel) const override;
    QString accountCreationLegalSentence(const QString& termsLabel, const QString& privacyLabel) const override;

private:
    FrenchStrings();
};

class UnsupportedLocaleError : public AppError {
public:
    explicit UnsupportedLocaleError(const QString& message)
        : AppError(QStringLiteral("UNSUPPORTED_LOCALE"), message)
    {
    }
};

// The language subtag with deprecated codes replaced through Qt's alias table ("iw" -> "he",
// "in" -> "id", "mo" -> "ro"); a code Qt does not know stays as written, lower-cased. Qt's C
// (POSIX) locale is its English one and gives "en".
QString canonicalLanguageCode(const QLocale& locale);
QString canonicalLanguageCode(QStringView localeName);

// en and fr, in this order.
QList<QLocale> supportedL10nLocales();
bool isSupportedL10nLocale(const QLocale& locale);
bool isSupportedL10nLocale(QStringView localeName);

// English for "en", French for "fr"; any other language throws UnsupportedLocaleError.
const OstrelL10n& loadL10nForLocale(const QLocale& locale);
const OstrelL10n& loadL10nForLocale(QStringView localeName);
const OstrelL10n& l10nForLanguage(OstrelLocale language);

// English only for "en"; every other language gives French.
OstrelLocale appLanguageOf(const QLocale& locale);
OstrelLocale appLanguageOf(QStringView localeName);

// The settings' choice when there is one, else the platform locale's language.
OstrelLocale chooseAppLanguage(std::optional<OstrelLocale> settingsChoice, const QLocale& platformLocale);
OstrelLocale chooseAppLanguage(std::optional<OstrelLocale> settingsChoice, QStringView platformLocaleName);

// The platform's locale as the system names it ("iw-IL", "jw-ID", "C"): QLocale::system()
// turns languages it does not know into its C locale, which would read as English.
QString platformLocaleName();

// "fr" or "en", and the matching locale (the app locale and the "Accept-Language" value).
QString languageCode(OstrelLocale language);
QLocale localeOf(OstrelLocale language);

} // namespace ostrel
