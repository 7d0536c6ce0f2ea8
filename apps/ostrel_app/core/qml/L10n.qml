// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma Singleton
import QtQml
import Ostrel.Core

// Texts are written where they are shown: L10n.text("Back home", "Retour accueil").
// Every function reads AppLanguage, so a binding that calls one re-evaluates when the app
// language changes.
QtObject {
    readonly property string language: AppLanguage.code
    readonly property bool french: AppLanguage.french

    function text(english, french) {
        return AppLanguage.french ? french : english
    }

    // A rating with one decimal in the app's language: 7.8, or 7,8 in French.
    function formatRating(rating) {
        return Number(rating).toLocaleString(Qt.locale(AppLanguage.french ? "fr_FR" : "en_US"), "f", 1)
    }

    function legalConsentSentence(termsLabel, privacyLabel) {
        return AppLanguage.legalConsentSentenceIn(AppLanguage.code, termsLabel, privacyLabel)
    }

    function accountCreationLegalSentence(termsLabel, privacyLabel) {
        return AppLanguage.accountCreationLegalSentenceIn(AppLanguage.code, termsLabel, privacyLabel)
    }
}
