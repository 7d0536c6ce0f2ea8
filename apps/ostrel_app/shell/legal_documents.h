// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "shell/shell_enums.h"

#include <QString>

namespace ostrel {

using LegalPage = priv::LegalPage;

// The makers' web site, where the legal documents are published.
inline const QString kLegalSiteBase = QStringLiteral("https://ostrel.app/");

// "<site>/<page>/?" then "view=app&" for the in-app form, then "lang=fr" for a French UI and
// "lang=en" for any other.
QString legalPageUrl(LegalPage page, bool inApp, const QString& uiLanguageCode);

// Opens the document in the browser; a failure is only logged.
void openLegalDocument(LegalPage page, const QString& uiLanguageCode);

} // namespace ostrel
