// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "shell/shell_enums.h"
#include "state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

using LegalPage = priv::LegalPage;

// The makers' web site, where the legal documents are published.
inline const QString kLegalSiteBase = QStringLiteral("https://ostrel.app/");

// The site's base address ending in "/": OSTREL_LEGAL_BASE when given at start-up (a local site
// to try the app against), else the makers' site.
QString legalSiteBase();

// The site's registered domain (its host without the first label) and the page's path, as the
// QR card names them: "ostrel.app/terms".
QString legalPageLabel(LegalPage page);

// A legal document shown in the app: the page read from the makers' site and turned into
// formatted text (no web view here: the page's text, headings, lists and links, nothing it would
// load or run). Loaded once shown; a failure keeps its words for the error panel and its retry.
class LegalDocumentState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "terms", "privacy" or "legal-notice".
    Q_PROPERTY(QString page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    // The address without the in-app part, for the QR codes.
    Q_PROPERTY(QString shareAddress READ shareAddress NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    using ViewModel::ViewModel;

    QString page() const { return enumWireText(m_page); }
    void setPage(const QString& page);
    QString address() const;
    QString shareAddress() const;
    QString label() const { return legalPageLabel(m_page); }
    bool loaded() const { return m_loaded; }
    QString content() const { return m_content; }
    QString errorText() const { return m_errorText; }

    // Reads the page again (the retry).
    Q_INVOKABLE void reload();

    void pageRead(quint64 serial, QString content, QString error);

signals:
    void changed();

protected:
    void bind() override { reload(); }

private:
    QString languageCode() const;

    LegalPage m_page = LegalPage::notice;
    bool m_loaded = false;
    QString m_content;
    QString m_errorText;
    quint64 m_serial = 0;
};

// The page's HTML as Markdown text: images, scripts and styles are dropped.
QString legalDocumentText(const QByteArray& html);

// "<site>/<page>/?" then "view=app&" for the in-app form, then "lang=fr" for a French UI and
// "lang=en" for any other.
QString legalPageUrl(LegalPage page, bool inApp, const QString& uiLanguageCode);

// Opens the document in the browser; a failure is only logged.
void openLegalDocument(LegalPage page, const QString& uiLanguageCode);

} // namespace ostrel
