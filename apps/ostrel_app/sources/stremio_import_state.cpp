// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/stremio_import_state.h"

#include "core/app_error.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "sources/user_error_text.h"

#include <QPointer>

namespace ostrel {

namespace {

// Carries the import from credentials to summary through detached coroutines. Each networked step
// sets its flag, emits changed and starts a coroutine, which ends in signedIn, submitFailed,
// listRead or importEnded, where the flag is cleared. The coroutines hold the page by QPointer and
// test it after the await, because the page may be destroyed while they wait. In listRead and
// importEnded an empty exception_ptr means success.
QCoro::Task<void> signIn(QPointer<StremioImportState> page, std::shared_ptr<StremioAccountClient> client, QString email,
                         QString password)
{
    try {
        QString key = co_await stremioLogin(std::move(client), std::move(email), std::move(password));
        if (page)
            page->signedIn(std::move(key));
    } catch (...) {
        if (page)
            page->submitFailed(std::current_exception());
    }
}

// Unlike `page`, `container` is a plain pointer with no check, so it must outlive the reading.
QCoro::Task<void> readList(QPointer<StremioImportState> page, StateContainer* container, QString authKey)
{
    try {
        QList<StremioAddonImportRow> rows = co_await buildStremioImportRows(container, std::move(authKey));
        if (page)
            page->listRead(std::move(rows), {});
    } catch (...) {
        if (page)
            page->listRead({}, std::current_exception());
    }
}

QCoro::Task<void> importRows(QPointer<StremioImportState> page, StateContainer* container,
                             QList<StremioAddonImportRow> rows)
{
    try {
        StremioImportSummary summary = co_await importStremioAddonRows(container, std::move(rows));
        if (page)
            page->importEnded(std::move(summary), {});
    } catch (...) {
        if (page)
            page->importEnded({}, std::current_exception());
    }
}

QString statusName(StremioAddonImportStatus status)
{
    switch (status) {
    case StremioAddonImportStatus::alreadyPresent:
        return QStringLiteral("present");
    case StremioAddonImportStatus::unsupported:
        return QStringLiteral("unsupported");
    case StremioAddonImportStatus::fresh:
        break;
    }
    // The switch has no default, so a compiler can warn when a new status lacks a name here.
    return QStringLiteral("new");
}

} // namespace

QString StremioImportState::userErrorMessage(std::exception_ptr error) const
{
    return userErrorText(l10nOf(this), std::move(error)).text;
}

void StremioImportState::setAuthKeyMode(bool on)
{
    // Setting the current mode again still goes through while an error shows, and clears it.
    if (m_authKeyMode == on && m_errorText.isEmpty())
        return;
    m_authKeyMode = on;
    m_errorText.clear();
    emit changed();
}

QVariantList StremioImportState::rows() const
{
    QVariantList list;
    for (const StremioAddonImportRow& row : m_rows)
        list.append(QVariantMap{{QStringLiteral("name"), row.addon.name},
                                {QStringLiteral("types"), row.addon.types},
                                {QStringLiteral("status"), statusName(row.status)},
                                {QStringLiteral("selected"), row.selected}});
    return list;
}

int StremioImportState::importCount() const
{
    // A row already present can be selected through toggleRow but does not count: two selected
    // rows, one fresh and one present, give 1.
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const StremioAddonImportRow& row) {
        return row.selected && row.status == StremioAddonImportStatus::fresh;
    }));
}

void StremioImportState::submitStremioCredentials(const QString& email, const QString& password, const QString& authKey)
{
    if (m_busy)
        return;
    // Set before the input checks, so that refused input and a finished login both end in the
    // functions that clear it.
    m_busy = true;
    m_errorText.clear();
    emit changed();
    if (m_authKeyMode) {
        const QString key = authKey.trimmed();
        if (key.isEmpty())
            submitFailed(
                std::make_exception_ptr(AppError(QStringLiteral("AUTH_KEY_EMPTY"), QStringLiteral("AUTH_KEY_EMPTY"))));
        else
            signedIn(key);
        return;
    }
    // The address is trimmed, the password is not: spaces may belong to it.
    const QString address = email.trimmed();
    if (address.isEmpty() || password.isEmpty()) {
        submitFailed(std::make_exception_ptr(
            AppError(QStringLiteral("CREDENTIALS_EMPTY"), QStringLiteral("CREDENTIALS_EMPTY"))));
        return;
    }
    if (!isAttached()) {
        submitFailed(
            std::make_exception_ptr(AppError(QStringLiteral("STREMIO_UNAVAILABLE"), QStringLiteral("no state"))));
        return;
    }
    // The client is read here, while the page is attached, so the coroutine needs nothing from the
    // page until it reports back.
    runDetached(container().services<AppServices>().reporter, QStringLiteral("stremio_login"),
                signIn(QPointer<StremioImportState>(this), read(stremioAccountClientSource), address, password));
}

void StremioImportState::signedIn(QString authKey)
{
    m_busy = false;
    // The key must be stored before the list is asked for, since loadStremioImportList returns at
    // once on an empty key.
    m_authKey = std::move(authKey);
    m_step = 1;
    emit changed();
    loadStremioImportList();
}

void StremioImportState::submitFailed(std::exception_ptr error)
{
    m_busy = false;
    m_errorText = userErrorMessage(std::move(error));
    emit changed();
}

void StremioImportState::loadStremioImportList()
{
    // The key stays in m_authKey, so this can be called again after a failed reading without a new
    // sign-in.
    if (m_loading || !isAttached() || m_authKey.isEmpty())
        return;
    m_loading = true;
    m_listErrorText.clear();
    m_listErrorDetail.clear();
    emit changed();
    StateContainer* c = &container();
    runDetached(c->services<AppServices>().reporter, QStringLiteral("stremio_addons"),
                readList(QPointer<StremioImportState>(this), c, m_authKey));
}

void StremioImportState::listRead(QList<StremioAddonImportRow> rows, std::exception_ptr error)
{
    m_loading = false;
    if (error) {
        // Not moved, because the next line reads the same error for its detail.
        m_listErrorText = userErrorMessage(error);
        m_listErrorDetail = userErrorText(l10nOf(this), error).detail.value_or(QString());
    } else {
        // Only a successful reading replaces the rows; after a failure the earlier ones stay.
        m_rows = std::move(rows);
    }
    emit changed();
}

void StremioImportState::toggleRow(int index)
{
    if (index < 0 || index >= m_rows.size() || m_rows[index].status == StremioAddonImportStatus::unsupported)
        return;
    m_rows[index].selected = !m_rows[index].selected;
    emit changed();
}

void StremioImportState::importSelectedStremioAddons()
{
    if (importCount() == 0 || m_importing || !isAttached())
        return;
    m_step = 2;
    m_importing = true;
    m_importErrorText.clear();
    emit changed();
    // The rows go by value, so toggles made during the import do not reach the running coroutine.
    StateContainer* c = &container();
    runDetached(c->services<AppServices>().reporter, QStringLiteral("stremio_import"),
                importRows(QPointer<StremioImportState>(this), c, m_rows));
}

void StremioImportState::importEnded(StremioImportSummary summary, std::exception_ptr error)
{
    m_importing = false;
    // Replaced on failure as well: the empty summary resets the counts of an earlier import.
    m_summary = std::move(summary);
    if (error)
        m_importErrorText = userErrorMessage(std::move(error));
    emit changed();
}

} // namespace ostrel
