// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_language.h"
#include "core/ostrel_l10n.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <memory>

using namespace ostrel;

namespace {

TEST(L10n, CanonicalLanguageCodes)
{
    struct Case {
        const char* locale;
        const char* code;
    };
    const Case cases[] = {
        {"iw-IL", "he"}, {"iw_IL", "he"}, {"in", "id"},    {"mo-MD", "ro"}, {"ji", "yi"},
        {"en", "en"},    {"en_GB", "en"}, {"EN-us", "en"}, {"fr-CA", "fr"}, {"fr_BE.UTF-8", "fr"},
        {"de-DE", "de"}, {"jw-ID", "jw"}, {"C", "en"},     {"POSIX", "en"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canonicalLanguageCode(QString::fromLatin1(c.locale)), QString::fromLatin1(c.code)) << c.locale;
    EXPECT_EQ(canonicalLanguageCode(QLocale(QStringLiteral("iw_IL"))), QStringLiteral("he"));
    EXPECT_EQ(canonicalLanguageCode(QLocale::c()), QStringLiteral("en"));
}

TEST(L10n, EnglishOnlyForEnAndFrenchForEveryOtherLanguage)
{
    // Hebrew (under its old code) is no app language: French.
    EXPECT_FALSE(isSupportedL10nLocale(u"iw-IL"));
    EXPECT_EQ(appLanguageOf(u"iw-IL"), OstrelLocale::fr);
    EXPECT_EQ(appLanguageOf(QLocale(QStringLiteral("iw_IL"))), OstrelLocale::fr);
    for (const char* english : {"en", "en-US", "en_AU", "en-IN"}) {
        EXPECT_TRUE(isSupportedL10nLocale(QString::fromLatin1(english)));
        EXPECT_EQ(appLanguageOf(QString::fromLatin1(english)), OstrelLocale::en) << english;
        EXPECT_EQ(&loadL10nForLocale(QString::fromLatin1(english)), &EnglishStrings::instance());
    }
    for (const char* french : {"fr", "fr-FR", "fr_CA", "fr-CH"}) {
        EXPECT_TRUE(isSupportedL10nLocale(QLocale(QString::fromLatin1(french))));
        EXPECT_EQ(appLanguageOf(QString::fromLatin1(french)), OstrelLocale::fr);
        EXPECT_TRUE(loadL10nForLocale(QLocale(QString::fromLatin1(french))).isFrench()) << french;
    }
    for (const char* other : {"de-DE", "es", "ja_JP", "jw-ID"})
        EXPECT_EQ(appLanguageOf(QString::fromLatin1(other)), OstrelLocale::fr) << other;

    ASSERT_EQ(supportedL10nLocales().size(), 2);
    EXPECT_EQ(supportedL10nLocales()[0].language(), QLocale::English);
    EXPECT_EQ(supportedL10nLocales()[1].language(), QLocale::French);
}

TEST(L10n, LoadingAnotherLanguageFailsWithItsMessage)
{
    try {
        loadL10nForLocale(u"de_DE");
        FAIL() << "German loaded";
    } catch (const UnsupportedLocaleError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .startsWith(QStringLiteral("OstrelL10n.delegate failed to load unsupported locale \"de_DE\".")))
            << error.what();
    }
    EXPECT_THROW(loadL10nForLocale(QLocale(QStringLiteral("he_IL"))), UnsupportedLocaleError);
}

TEST(L10n, SettingsChoiceWinsOverThePlatform)
{
    EXPECT_EQ(chooseAppLanguage(OstrelLocale::en, u"fr-FR"), OstrelLocale::en);
    EXPECT_EQ(chooseAppLanguage(OstrelLocale::fr, u"en-US"), OstrelLocale::fr);
    EXPECT_EQ(chooseAppLanguage(std::nullopt, u"en-US"), OstrelLocale::en);
    EXPECT_EQ(chooseAppLanguage(std::nullopt, u"de-DE"), OstrelLocale::fr);
    EXPECT_EQ(chooseAppLanguage(std::nullopt, QLocale(QStringLiteral("fr_FR"))), OstrelLocale::fr);
    EXPECT_EQ(localeChoiceFromStored(QStringLiteral("en")), OstrelLocale::en);
    EXPECT_EQ(languageCode(OstrelLocale::fr), QStringLiteral("fr"));
    EXPECT_EQ(localeOf(OstrelLocale::en).language(), QLocale::English);
}

TEST(L10n, ClassesTextsAndSentences)
{
    const OstrelL10n& en = EnglishStrings::instance();
    const OstrelL10n& fr = FrenchStrings::instance();
    EXPECT_EQ(en.localeName(), QStringLiteral("en"));
    EXPECT_EQ(fr.localeName(), QStringLiteral("fr"));
    EXPECT_FALSE(en.isFrench());
    EXPECT_TRUE(fr.isFrench());
    EXPECT_EQ(en.text(QStringLiteral("Back home"), QStringLiteral("Retour accueil")), QStringLiteral("Back home"));
    EXPECT_EQ(fr.text(QStringLiteral("Back home"), QStringLiteral("Retour accueil")), QStringLiteral("Retour accueil"));
    EXPECT_EQ(en.addActionLabel(), QStringLiteral("Add"));
    EXPECT_EQ(fr.addActionLabel(), QStringLiteral("Ajouter"));

    const OstrelL10n::LegalSentence consent = fr.legalConsentSentenceFunction();
    EXPECT_EQ(consent(QStringLiteral("conditions d’utilisation"), QStringLiteral("politique de confidentialité")),
              QStringLiteral("Utilise Ostrel uniquement avec des sources légales et autorisées. En continuant, tu "
                             "acceptes les conditions d’utilisation et la politique de confidentialité."));
    EXPECT_EQ(en.legalConsentSentence(QStringLiteral("terms of use"), QStringLiteral("privacy policy")),
              QStringLiteral("Use Ostrel only with legal and authorized sources. By continuing, you accept the terms "
                             "of use and the privacy policy."));
    EXPECT_EQ(
        en.accountCreationLegalSentenceFunction()(QStringLiteral("terms of use"), QStringLiteral("privacy policy")),
        QStringLiteral("By creating an account, you accept the terms of use and the privacy policy."));
    EXPECT_EQ(fr.accountCreationLegalSentence(QStringLiteral("conditions d’utilisation"),
                                              QStringLiteral("politique de confidentialité")),
              QStringLiteral("En créant un compte, tu acceptes les conditions d’utilisation et la politique de "
                             "confidentialité."));
}

TEST(L10n, LookupWithoutAScopeFailsAtOnce)
{
    // Even while an engine somewhere has its language: an object outside every scope has none.
    QQmlEngine engine;
    AppLanguage::of(engine);
    QObject orphan;
    EXPECT_EQ(maybeL10nOf(&orphan), nullptr);
    EXPECT_THROW(l10nOf(&orphan), ProgramError);
    EXPECT_THROW(l10nOf(nullptr), ProgramError);
}

TEST(L10n, NearestScopeThenTheLanguageOfTheEngine)
{
    QQmlEngine engine;
    AppLanguage& app = AppLanguage::of(engine);
    EXPECT_EQ(&AppLanguage::of(engine), &app) << "one per engine";
    EXPECT_EQ(app.parent(), &engine);
    QQmlEngine other;
    EXPECT_NE(&AppLanguage::of(other), &app);

    app.setLanguage(OstrelLocale::en);
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject {}", QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    QObject middle(root.get());
    QObject leaf(&middle);
    EXPECT_EQ(&l10nOf(&leaf), &EnglishStrings::instance());

    setL10nScope(root.get(), OstrelLocale::fr);
    EXPECT_EQ(&l10nOf(&leaf), &FrenchStrings::instance());
    setL10nScope(&middle, OstrelLocale::en);
    EXPECT_EQ(&l10nOf(&leaf), &EnglishStrings::instance());
    clearL10nScope(&middle);
    clearL10nScope(root.get());

    QSignalSpy changed(&app, &AppLanguage::languageChanged);
    app.applyChoice(std::nullopt, u"iw-IL");
    EXPECT_EQ(app.language(), OstrelLocale::fr);
    EXPECT_EQ(app.code(), QStringLiteral("fr"));
    EXPECT_EQ(&l10nOf(&leaf), &FrenchStrings::instance());
    EXPECT_EQ(&l10nOf(&leaf), &AppLanguage::of(*qmlEngine(root.get())).l10n());
    app.applyChoice(OstrelLocale::en, u"fr-FR");
    EXPECT_EQ(app.language(), OstrelLocale::en);
    app.setLanguage(OstrelLocale::en); // unchanged: no signal
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
