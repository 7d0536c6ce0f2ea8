// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/legal_documents.h"

#include "core/app_language.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "core/service_address.h"
#include "http/http_client.h"
#include "shell/shell_log.h"

#include <QDesktopServices>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

namespace ostrel {

// Builds the addresses of the legal pages, opens them in the browser and loads their text for
// display in the app. LegalDocumentState starts a detached read on reload; readLegalPage fetches
// the page, turns its HTML into Markdown and hands text or error back to pageRead. A serial number
// raised by each reload ties an answer to its request, so only the latest one changes the state.
QString legalPageUrl(LegalPage page, bool inApp, const QString& uiLanguageCode)
{
    const QString language =
        QLocale(uiLanguageCode).language() == QLocale::French ? QStringLiteral("fr") : QStringLiteral("en");
    return legalSiteBase() + enumWireText(page) + QStringLiteral("/?") +
           (inApp ? QStringLiteral("view=app&") : QString()) + QStringLiteral("lang=") + language;
}

void openLegalDocument(LegalPage page, const QString& uiLanguageCode)
{
    const QString address = legalPageUrl(page, true, uiLanguageCode);
    if (!QDesktopServices::openUrl(QUrl(address)))
        logLine(lcShell(),
                QStringLiteral("legal: could not open ") + enumWireText(page) + QStringLiteral(": no browser"));
}

QString legalSiteBase()
{
    const std::optional<QString> given = serviceAddressFromEnvironment("OSTREL_LEGAL_BASE");
    // legalPageUrl appends the page's name directly to the base, so an address from the
    // environment gets its slash here.
    return given ? *given + QLatin1Char('/') : kLegalSiteBase;
}

QString legalPageLabel(LegalPage page)
{
    const QString host = QUrl(legalSiteBase()).host();
    const qsizetype dot = host.indexOf(QLatin1Char('.'));
    // An address such as 127.0.0.1 has no registered domain: it is named whole.
    const bool numeric = !host.isEmpty() && host.front().isDigit();
    // Drops the first label only if another dot follows: "a.b.c" becomes "b.c", while "b.c" and a
    // host without dots stay whole.
    const QString domain =
        dot > 0 && !numeric && host.indexOf(QLatin1Char('.'), dot + 1) > 0 ? host.mid(dot + 1) : host;
    return domain + QLatin1Char('/') + enumWireText(page);
}

QString legalDocumentText(const QByteArray& html)
{
    QString source = QString::fromUtf8(html);
    // The back-reference makes each element end at its own closing tag, and the lazy match stops
    // at the first one. The word boundary keeps "head" from matching "header", whose text must
    // stay.
    static const QRegularExpression dropped(QStringLiteral("<(script|style|head)\\b[^>]*>.*?</\\1\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    // Images left in would show up as image references in the Markdown.
    static const QRegularExpression images(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    source.remove(dropped);
    source.remove(images);
    QTextDocument document;
    document.setHtml(source);
    return document.toMarkdown(QTextDocument::MarkdownDialectGitHub).trimmed();
}

namespace {

QCoro::Task<void> readLegalPage(QPointer<LegalDocumentState> state, std::shared_ptr<HttpClient> http, QUrl address,
                                quint64 serial)
{
    QString content;
    QString error;
    try {
        // The state may be destroyed during this wait, hence the guarded pointer tested before
        // pageRead. The client is held by a shared pointer, so it lives until the reply.
        const HttpResponse response = co_await http->get(std::move(address));
        if (response.status == 200)
            content = legalDocumentText(response.body);
        else
            error = QStringLiteral("HTTP %1").arg(response.status);
        // A page answered with 200 but without text counts as an error, so it is never shown as
        // loaded and blank.
        if (error.isEmpty() && content.isEmpty())
            error = QStringLiteral("empty page");
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (state)
        state->pageRead(serial, std::move(content), std::move(error));
}

} // namespace

void LegalDocumentState::setPage(const QString& page)
{
    const std::optional<LegalPage> which = enumFromWireText<LegalPage>(page);
    // Unknown names and the page already set are ignored, so neither signals a change nor reads
    // again.
    if (!which || *which == m_page)
        return;
    m_page = *which;
    emit changed();
    if (isAttached())
        reload();
}

QString LegalDocumentState::languageCode() const
{
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(this));
    return language && language->isFrench() ? QStringLiteral("fr") : QStringLiteral("en");
}

QString LegalDocumentState::address() const { return legalPageUrl(m_page, true, languageCode()); }

QString LegalDocumentState::shareAddress() const { return legalPageUrl(m_page, false, languageCode()); }

void LegalDocumentState::reload()
{
    m_loaded = false;
    m_errorText.clear();
    m_content.clear();
    // Taken before changed() is emitted: if a handler calls reload() in turn, its number is higher
    // and this call's answer is dropped.
    const quint64 serial = ++m_serial;
    emit changed();
    if (!isAttached() || !container().allServices().has<AppServices>()) {
        // Goes through pageRead like a real answer, so the error is logged and signalled in the
        // same way.
        pageRead(serial, {}, QStringLiteral("no connection"));
        return;
    }
    AppServices& services = container().services<AppServices>();
    runDetached(services.reporter, QStringLiteral("legal_page"),
                readLegalPage(QPointer<LegalDocumentState>(this), services.http, QUrl(address()), serial));
}

void LegalDocumentState::pageRead(quint64 serial, QString content, QString error)
{
    // After two quick reloads numbered 4 and 5, a late answer to 4 ends here and cannot overwrite
    // that of 5.
    if (serial != m_serial)
        return;
    if (!error.isEmpty())
        logLine(lcShell(),
                QStringLiteral("legal: could not read ") + enumWireText(m_page) + QStringLiteral(": ") + error);
    m_loaded = error.isEmpty();
    m_content = std::move(content);
    m_errorText = std::move(error);
    emit changed();
}

} // namespace ostrel
