// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_screen_support.h"

#include "core/app_error_reporter.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/ostrel_l10n.h"
#include "core/run_detached.h"

#include <QQmlEngine>

#include <stdexcept>

namespace ostrel {

namespace {

// Gives view models their texts and a way to start work without waiting, and copes with missing
// surroundings: reporterOf turns the exception for absent services into null, and runForScreen
// then uses a silent reporter instead.
AppErrorReporter* reporterOf(StateContainer& container)
{
    try {
        return &container.services<AppServices>().reporter;
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

} // namespace

const OstrelL10n& screenL10n(const QObject* object)
{
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(object));
    return l10nForLanguage(language && language->isFrench() ? OstrelLocale::fr : OstrelLocale::en);
}

void runForScreen(StateContainer& container, const QString& label, QCoro::Task<void> task)
{
    if (AppErrorReporter* reporter = reporterOf(container)) {
        runDetached(*reporter, label, std::move(task));
        return;
    }
    // A container without the run's services (a screen test without them) still runs it.
    static class : public AppErrorReporter {
        void reportOperationFailure(std::exception_ptr, const QString&, const QVariantMap&, bool,
                                    const QStringList&) override
        {
        }
    } quiet;
    // quiet is static because the detached task can fail long after this call has returned and
    // still needs a live reporter then. Failures reported to it are dropped.
    runDetached(quiet, label, std::move(task));
}

} // namespace ostrel
