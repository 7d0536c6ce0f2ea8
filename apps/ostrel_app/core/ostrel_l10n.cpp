// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/ostrel_l10n.h"

namespace ostrel {
namespace {

// Turns a locale, given as a QLocale or as a plain name, into one of two string sets or into the
// app's language value. Both forms are first reduced by canonicalLanguageCode, and later decisions
// compare that code with "en" and "fr". For another language the load functions throw, while
// appLanguageOf falls back to French, so the two families are not interchangeable. The string sets
// are function-local statics handed out by reference, which lets callers keep the reference and
// the sentence functions hold a bare pointer.
QString unsupportedLocaleMessage(const QString& localeText)
{
    return QStringLiteral("OstrelL10n.delegate failed to load unsupported locale \"") + localeText +
           QStringLiteral("\". Only English (en) and French (fr) strings are built into the app; "
                          "a new language needs its own strings class.");
}

// Cuts at the first separator, so "fr_CA.UTF-8" and "fr@euro" both give "fr"; a name without one
// comes back whole. The view points into the caller's text and must not outlive it.
QStringView languageSubtag(QStringView localeName)
{
    qsizetype end = 0;
    while (end < localeName.size() && localeName.at(end) != u'-' && localeName.at(end) != u'_' &&
           localeName.at(end) != u'.' && localeName.at(end) != u'@')
        ++end;
    return localeName.left(end).trimmed();
}

} // namespace

// Decided by the object's class, not by m_localeName, so a further subclass would count as English
// in text() and language() whatever name it carries.
bool OstrelL10n::isFrench() const { return dynamic_cast<const FrenchStrings*>(this) != nullptr; }

// The function captures the bare object pointer, so the object must outlive it. The virtual call
// is made when the function runs, which picks that object's own wording.
OstrelL10n::LegalSentence OstrelL10n::legalConsentSentenceFunction() const
{
    return [this](const QString& terms, const QString& privacy) { return legalConsentSentence(terms, privacy); };
}

OstrelL10n::LegalSentence OstrelL10n::accountCreationLegalSentenceFunction() const
{
    return
        [this](const QString& terms, const QString& privacy) { return accountCreationLegalSentence(terms, privacy); };
}

EnglishStrings::EnglishStrings()
    : OstrelL10n(QStringLiteral("en"))
{
}

const EnglishStrings& EnglishStrings::instance()
{
    // Built on the first call, and C++ makes that first call thread-safe. The private constructor
    // keeps other code from making a second object.
    static const EnglishStrings strings;
    return strings;
}

QString EnglishStrings::addActionLabel() const { return QStringLiteral("Add"); }

QString EnglishStrings::legalConsentSentence(const QString& termsLabel, const QString& privacyLabel) const
{
    return QStringLiteral("Use Ostrel only with legal and authorized sources. By continuing, you accept the ") +
           termsLabel + QStringLiteral(" and the ") + privacyLabel + QStringLiteral(".");
}

QString EnglishStrings::accountCreationLegalSentence(const QString& termsLabel, const QString& privacyLabel) const
{
    return QStringLiteral("By creating an account, you accept the ") + termsLabel + QStringLiteral(" and the ") +
           privacyLabel + QStringLiteral(".");
}

FrenchStrings::FrenchStrings()
    : OstrelL10n(QStringLiteral("fr"))
{
}

const FrenchStrings& FrenchStrings::instance()
{
    static const FrenchStrings strings;
    return strings;
}

QString FrenchStrings::addActionLabel() const { return QStringLiteral("Ajouter"); }

QString FrenchStrings::legalConsentSentence(const QString& termsLabel, const QString& privacyLabel) const
{
    // The articles are fixed in the text: the terms label must read well after "les" (plural) and
    // the privacy label after "la" (feminine singular).
    return QStringLiteral(
               "Utilise Ostrel uniquement avec des sources légales et autorisées. En continuant, tu acceptes les ") +
           termsLabel + QStringLiteral(" et la ") + privacyLabel + QStringLiteral(".");
}

QString FrenchStrings::accountCreationLegalSentence(const QString& termsLabel, const QString& privacyLabel) const
{
    return QStringLiteral("En créant un compte, tu acceptes les ") + termsLabel + QStringLiteral(" et la ") +
           privacyLabel + QStringLiteral(".");
}

QString canonicalLanguageCode(const QLocale& locale)
{
    // AnyLanguage counts as English along with C, so a QLocale without a definite language loads
    // the English strings instead of throwing.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return QLocale::languageToCode(locale.language());
}

QString canonicalLanguageCode(QStringView localeName)
{
    // Lower-casing comes before the comparison, so "C.UTF-8" arrives as "c" and "POSIX" as
    // "posix".
    const QString subtag = languageSubtag(localeName).toString().toLower();
    if (subtag == u"c" || subtag == u"posix")
        return QStringLiteral("en");
    // Going to Qt's language value and back settles on one spelling: "FR" and the three-letter
    // "fra" both end as "fr".
    const QLocale::Language language = QLocale::codeToLanguage(subtag);
    if (language != QLocale::AnyLanguage && language != QLocale::C)
        return QLocale::languageToCode(language);
    // Deprecated codes are known to QLocale's constructor (through its alias table), not to
    // codeToLanguage.
    const QLocale aliased(subtag);
    // QLocale falls back to its C locale for a name it cannot resolve, so C means "unknown" here,
    // not English. Without the test an unknown code would be replaced by that fallback.
    if (!subtag.isEmpty() && aliased.language() != QLocale::C && aliased.language() != QLocale::AnyLanguage)
        return QLocale::languageToCode(aliased.language());
    // An empty name stays empty: loadL10nForLocale then throws, and appLanguageOf gives French.
    return subtag;
}

QList<QLocale> supportedL10nLocales() { return {QLocale(QLocale::English), QLocale(QLocale::French)}; }

bool isSupportedL10nLocale(const QLocale& locale)
{
    // Region and script play no part: en_GB and fr_CA both pass. The two codes must stay in step
    // with the ones loadL10nForLocale accepts.
    const QString code = canonicalLanguageCode(locale);
    return code == u"en" || code == u"fr";
}

bool isSupportedL10nLocale(QStringView localeName)
{
    const QString code = canonicalLanguageCode(localeName);
    return code == u"en" || code == u"fr";
}

const OstrelL10n& loadL10nForLocale(const QLocale& locale)
{
    const QString code = canonicalLanguageCode(locale);
    if (code == u"en")
        return EnglishStrings::instance();
    if (code == u"fr")
        return FrenchStrings::instance();
    throw UnsupportedLocaleError(unsupportedLocaleMessage(locale.name()));
}

const OstrelL10n& loadL10nForLocale(QStringView localeName)
{
    const QString code = canonicalLanguageCode(localeName);
    if (code == u"en")
        return EnglishStrings::instance();
    if (code == u"fr")
        return FrenchStrings::instance();
    // The error quotes the name as it was passed, "de-AT" rather than the reduced "de".
    throw UnsupportedLocaleError(unsupportedLocaleMessage(localeName.toString()));
}

const OstrelL10n& l10nForLanguage(OstrelLocale language)
{
    if (language == OstrelLocale::fr)
        return FrenchStrings::instance();
    // Any value other than fr gives English, so unlike the locale overloads this one has no error
    // path.
    return EnglishStrings::instance();
}

OstrelLocale appLanguageOf(const QLocale& locale)
{
    return canonicalLanguageCode(locale) == u"en" ? OstrelLocale::en : OstrelLocale::fr;
}

OstrelLocale appLanguageOf(QStringView localeName)
{
    return canonicalLanguageCode(localeName) == u"en" ? OstrelLocale::en : OstrelLocale::fr;
}

OstrelLocale chooseAppLanguage(std::optional<OstrelLocale> settingsChoice, const QLocale& platformLocale)
{
    return settingsChoice ? *settingsChoice : appLanguageOf(platformLocale);
}

OstrelLocale chooseAppLanguage(std::optional<OstrelLocale> settingsChoice, QStringView platformLocaleName)
{
    return settingsChoice ? *settingsChoice : appLanguageOf(platformLocaleName);
}

QString platformLocaleName()
{
    const QLocale system = QLocale::system();
    // The list is in order of preference, so its first entry is the user's main language; the
    // plain name serves only when the list is empty.
    const QStringList languages = system.uiLanguages();
    return languages.isEmpty() ? system.name() : languages.first();
}

QString languageCode(OstrelLocale language) { return enumName(language); }

QLocale localeOf(OstrelLocale language)
{
    return language == OstrelLocale::fr ? QLocale(QLocale::French) : QLocale(QLocale::English);
}

} // namespace ostrel
