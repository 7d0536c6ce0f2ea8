// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/legal_documents.h"

#include "shell/shell_log.h"

#include <QDesktopServices>
#include <QLocale>
#include <QUrl>

namespace ostrel {

QString legalPageUrl(LegalPage page, bool inApp, const QString& uiLanguageCode)
{
    const QString language =
        QLocale(uiLanguageCode).language() == QLocale::French ? QStringLiteral("fr") : QStringLiteral("en");
    return kLegalSiteBase + enumWireText(page) + QStringLiteral("/?") +
           (inApp ? QStringLiteral("view=app&") : QString()) + QStringLiteral("lang=") + language;
}

void openLegalDocument(LegalPage page, const QString& uiLanguageCode)
{
    const QString address = legalPageUrl(page, true, uiLanguageCode);
    if (!QDesktopServices::openUrl(QUrl(address)))
        logLine(lcShell(),
                QStringLiteral("legal: could not open ") + enumWireText(page) + QStringLiteral(": no browser"));
}

} // namespace ostrel
