// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/error_reporting.h"

#include "core/log.h"
#include "core/redaction.h"
#include "http/http_exception.h"
#include "settings/settings_updates.h"
#include "shell/report_scrub.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace ostrel {

namespace {

// Turns errors into crash reports and decides when the crash-report client runs. Operation
// failures, issues and state-holder failures are each shaped into an AppErrorReport and go through
// reportAppError, which moves them to the UI thread; captureAppError then drops them while
// reporting is off, or sends them with redacted text. The enabled flag and the last surface, held
// in one static state, link this path with the switches. startWithErrorReporting has to store the
// options first, since setCrashReportingEnabled does nothing without them, and the settings and
// legal-terms actions reach the client through that switch.
struct ReportingState {
    bool enabled = false;
    std::optional<AppSurface> lastSurface;
};

ReportingState& reporting()
{
    static ReportingState state;
    return state;
}

const QString kHandledErrorContext = QStringLiteral("ostrel_handled_error");
const QString kRunContext = QStringLiteral("ostrel_app");
const QString kSurfaceContext = QStringLiteral("ostrel_surface");

// Reports come from the UI thread; one that does not is handed over to it.
bool onUiThread()
{
    // Without an application object the answer is false, and reportAppError then finds nothing to
    // queue on and drops the report.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void applyErrorReportScope(CrashReportScope& scope, const AppErrorReport& report, const QVariantMap& extras)
{
    // The level is error for a fatal failure too; only the "fatal" tag tells the two apart.
    scope.setLevel(CrashReportLevel::error);
    if (!report.fingerprint.isEmpty()) {
        // The default placeholder comes first and the report's own parts follow it, so a state
        // failure carries three entries: the placeholder, the origin and the holder's name. An
        // empty fingerprint leaves the scope's grouping alone.
        QStringList fingerprint{QStringLiteral("{{ default }}")};
        for (const QString& part : report.fingerprint)
            fingerprint.append(redactText(part));
        scope.setFingerprint(fingerprint);
    }
    for (auto it = report.tags.cbegin(); it != report.tags.cend(); ++it)
        scope.setTag(it.key(), redactText(it.value()));
    // Extras emptied by the removal in captureAppError count as none, so a report with neither
    // message nor extras gets no context at all.
    if (!report.message && extras.isEmpty())
        return;
    QVariantMap context;
    if (report.message)
        context.insert(QStringLiteral("message"), redactText(*report.message));
    // Extras go through the map scrubber rather than redactText, as their values can be other than
    // text. They are inserted after the message, so an extra that is itself named "message" takes
    // its place.
    const QVariantMap scrubbed = scrubReportMap(extras);
    for (auto it = scrubbed.cbegin(); it != scrubbed.cend(); ++it)
        context.insert(it.key(), it.value());
    scope.setContext(kHandledErrorContext, context);
}

void captureAppError(std::exception_ptr error, const AppErrorReport& report)
{
    // The flag is read here, on the UI thread, and not when the report was made: a report queued
    // from another thread is dropped if reporting was switched off in between.
    if (!crashReportingEnabled())
        return;
    // The report is const, so the names are removed from a copy. They go before any scrubbing,
    // which means their values are left out whole rather than redacted.
    QVariantMap extras = report.extras;
    for (const QString& name : kDroppedReportExtras)
        extras.remove(name);
    CrashReportException exception = CrashReportException::fromException(error, report.stackTrace);
    crashReportClient().captureException(
        std::move(exception), [&](CrashReportScope& scope) { applyErrorReportScope(scope, report, extras); });
}

} // namespace

CrashReportClient& crashReportClient()
{
    // Lives as long as the process: reports may still be made while statics are torn down.
    static CrashReportClient* client = new CrashReportClient();
    return *client;
}

bool crashReportingEnabled() { return reporting().enabled; }

void reportAppError(std::exception_ptr error, const AppErrorReport& report)
{
    // The try block spans the queueing as well as the capture, so a failure while copying the
    // report into the queued call stays in here too.
    try {
        if (!onUiThread()) {
            // The call is queued with its own copies of the error pointer and the report, because
            // the caller's may be gone when it runs. The second entry finds itself on the UI
            // thread and captures directly.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [error, report] { reportAppError(error, report); }, Qt::QueuedConnection);
            return;
        }
        captureAppError(error, report);
    } catch (...) {
        // Reporting never fails its caller.
    }
}

void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap& extras, bool fatal,
                            const QStringList& stackTrace)
{
    AppErrorReport report;
    report.stackTrace = stackTrace;
    report.tags.insert(QStringLiteral("operation"), operation);
    // The tag exists only for fatal failures; its absence means not fatal, and no "false" is ever
    // written.
    if (fatal)
        report.tags.insert(QStringLiteral("fatal"), QStringLiteral("true"));
    report.extras = extras;
    reportAppError(std::move(error), report);
}

void reportOperationIssue(const QString& code, const QVariantMap& extras, const QString& operation)
{
    AppErrorReport report;
    report.tags.insert(QStringLiteral("operation"), operation);
    report.message = code;
    report.extras = extras;
    // An issue has no exception of its own, so one is made from the code and takes the same way as
    // a real failure. The code is also the message, which puts it in the handled-error context.
    reportAppError(std::make_exception_ptr(ReportedIssueError(code)), report);
}

bool isNetworkFailure(std::exception_ptr error)
{
    // std::rethrow_exception must not be given a null pointer, so an absent error is answered
    // first: it is no network failure, and reportStateSourceFailure goes on to report it.
    if (!error)
        return false;
    try {
        // Throwing it again is the way to learn the type behind an exception_ptr. Handlers are
        // tried in order, so the HTTP one stands before the general one to get at the failure's
        // kind.
        std::rethrow_exception(error);
    } catch (const HttpException& failure) {
        switch (failure.kind()) {
        case HttpErrorKind::refused:
        case HttpErrorKind::hostNotFound:
        case HttpErrorKind::unreachable:
        case HttpErrorKind::network:
            return true;
        // The remaining kinds do not settle the question by themselves, so the failure's text
        // decides, as it does for other standard exceptions.
        default:
            return isNetworkFailureText(failure);
        }
    } catch (const std::exception& failure) {
        return isNetworkFailureText(failure);
    } catch (...) {
        return false;
    }
}

QString shortStateSourceName(const QString& source)
{
    if (source.endsWith(u')')) {
        // The cut is at the first parenthesis: "item(7)" and "item(f(7))" both become "item(…)". A
        // name without a closing parenthesis at its end, or with no opening one, is returned
        // unchanged.
        const qsizetype open = source.indexOf(u'(');
        if (open >= 0)
            return source.left(open) + QStringLiteral("(\u2026)");
    }
    return source;
}

void reportStateSourceFailure(const QString& source, std::exception_ptr error)
{
    if (isNetworkFailure(error))
        return;
    // The shortened name is used for both the fingerprint and the tag, so failures of "item(7)"
    // and "item(8)" share one fingerprint instead of making one for each parameter.
    const QString name = shortStateSourceName(source);
    AppErrorReport report;
    report.fingerprint = {kStateFailureOrigin, name};
    report.tags.insert(QStringLiteral("error_origin"), kStateFailureOrigin);
    report.tags.insert(QStringLiteral("provider"), name);
    report.message = kStateFailureMessage;
    reportAppError(std::move(error), report);
}

void CrashReportingErrorReporter::reportOperationFailure(std::exception_ptr error, const QString& operation,
                                                         const QVariantMap& extras, bool fatal,
                                                         const QStringList& stackTrace)
{
    // The qualified name picks the free function; unqualified, the call would find this method
    // again and never end.
    ostrel::reportOperationFailure(std::move(error), operation, extras, fatal, stackTrace);
}

void CrashReportingErrorReporter::reportAppError(std::exception_ptr error, const AppErrorReport& report)
{
    ostrel::reportAppError(std::move(error), report);
}

FailureObserver errorReportingFailureObserver()
{
    // The observer captures nothing, so it can be kept and called for as long as its holder likes.
    return [](const HolderFailure& failure) { reportStateSourceFailure(failure.holder, failure.error); };
}

void configureErrorReportOptions(CrashReportOptions& clientOptions, const ErrorReportOptions& options)
{
    clientOptions.address = options.reportingAddress;
    clientOptions.environment = options.environment;
    clientOptions.release = options.release;
    clientOptions.dist = options.dist;
    clientOptions.tracesSampleRate = options.tracesSampleRate;
    // The two hooks are set along with the address, before the client starts, so events and
    // breadcrumbs pass through them from the first one on.
    clientOptions.beforeSend = onBeforeSendEvent;
    clientOptions.beforeBreadcrumb = [](CrashReportBreadcrumb breadcrumb) -> std::optional<CrashReportBreadcrumb> {
        return scrubBreadcrumb(std::move(breadcrumb));
    };
}

QCoro::Task<void> configureErrorReportScope(ErrorReportOptions options)
{
    if (!options.enabled)
        co_return;
    CrashReportScope& scope = crashReportClient().scope();
    scope.setTag(QStringLiteral("platform"), options.platformName);
    scope.setTag(QStringLiteral("distribution"), options.distribution);
    scope.setTag(QStringLiteral("release_channel"), options.releaseChannel);
    scope.setTag(QStringLiteral("app_version"), options.appVersion);
    scope.setTag(QStringLiteral("build_number"), options.buildNumber);
    scope.setTag(QStringLiteral("dist"), options.dist);
    // A placeholder until tagErrorReportSurface replaces it. Running this again resets the tag, so
    // a restart has to tag the surface afterwards.
    scope.setTag(QStringLiteral("surface"), QStringLiteral("unknown"));
    scope.setLevel(CrashReportLevel::error);
    scope.setContext(kRunContext, {
                                      {QStringLiteral("platform"), options.platformName},
                                      {QStringLiteral("distribution"), options.distribution},
                                      {QStringLiteral("release_channel"), options.releaseChannel},
                                      {QStringLiteral("app_version"), options.appVersion},
                                      {QStringLiteral("build_number"), options.buildNumber},
                                      {QStringLiteral("release"), options.release},
                                      {QStringLiteral("dist"), options.dist},
                                  });
    co_return;
}

QCoro::Task<void> tagErrorReportSurface(AppSurface surface)
{
    // Stored before the check, so a surface resolved while reporting is off is still known when
    // setCrashReportingEnabled turns it on later.
    reporting().lastSurface = surface;
    if (!crashReportingEnabled())
        co_return;
    const QString name = enumName(surface);
    CrashReportScope& scope = crashReportClient().scope();
    scope.setTag(QStringLiteral("surface"), name);
    scope.setContext(kSurfaceContext, {{QStringLiteral("surface"), name}});
    co_return;
}

namespace {

// Every request of the app's HTTP clients becomes a breadcrumb (kept only while the client runs).
void recordRequests()
{
    setHttpRequestObserver([](const HttpRequestRecord& record) {
        if (onUiThread()) {
            // The client is touched on the UI thread only; a request finishing elsewhere has its
            // record copied into a queued call, since the reference ends with this callback.
            crashReportClient().addBreadcrumb(httpRequestBreadcrumb(record));
        } else if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app, [record] { crashReportClient().addBreadcrumb(httpRequestBreadcrumb(record)); },
                Qt::QueuedConnection);
        }
    });
}

// Starts the client with this run's options; answers whether it runs.
bool startClient(const ErrorReportOptions& options)
{
    CrashReportOptions clientOptions;
    configureErrorReportOptions(clientOptions, options);
    // The observer is in place before the client starts, so requests made right after the start
    // are not missed. It stays installed even when the start is refused.
    recordRequests();
    return crashReportClient().start(std::move(clientOptions));
}

} // namespace

QCoro::Task<void> startWithErrorReporting(bool consent, ErrorReportOptions options,
                                          std::function<QCoro::Task<void>()> runApp)
{
    // Kept even without consent or an address: a later setCrashReportingEnabled reads them to
    // start the client in the same run.
    setErrorReportOptions(options);
    if (options.enabled && consent) {
        // The flag takes the client's own answer, so a refused start leaves reporting off and the
        // scope untouched, and the app still runs.
        reporting().enabled = startClient(options);
        if (crashReportingEnabled())
            co_await configureErrorReportScope(options);
    }
    if (runApp)
        co_await runApp();
}

QCoro::Task<void> setCrashReportingEnabled(bool wanted)
{
    const std::optional<ErrorReportOptions> options = errorReportOptions();
    // Asking for the state already in force ends here, so the client is neither started twice nor
    // closed when it is not running.
    if (!options || !options->enabled || wanted == crashReportingEnabled())
        co_return;
    // When switching off, the flag falls before close is awaited, so reports raised while the
    // client is closing are dropped by captureAppError. When switching on, the start below
    // overwrites it with the real outcome.
    reporting().enabled = wanted;
    if (!wanted) {
        co_await crashReportClient().close();
        co_return;
    }
    // An address the client refuses (not http or https) leaves reporting off.
    reporting().enabled = startClient(*options);
    if (!crashReportingEnabled())
        co_return;
    co_await configureErrorReportScope(*options);
    // Has to follow configureErrorReportScope, which has just set the surface back to "unknown".
    // With no surface resolved yet, that value stays.
    if (const std::optional<AppSurface> surface = reporting().lastSurface)
        co_await tagErrorReportSurface(*surface);
}

QCoro::Task<void> setCrashReportsSetting(SettingsState* state, bool on)
{
    LocalSettingsChanges changes;
    changes.crashReports = on;
    const LocalSettings next = co_await updateLocalSettingsWith(state, changes);
    // With on = true and the terms not accepted, the wish is stored but the switch gets false.
    // acceptLegalTerms later reads the stored wish and starts the client then.
    co_await setCrashReportingEnabled(on && next.legalAccepted);
}

QCoro::Task<void> acceptLegalTerms(SettingsState* state, LegalAcceptanceRecorder recordAcceptance)
{
    LocalSettingsChanges changes;
    changes.legalAccepted = true;
    const LocalSettings next = co_await updateLocalSettingsWith(state, changes);
    // Uses the settings the update returned, so a crash-report choice made before the acceptance
    // counts now.
    co_await setCrashReportingEnabled(next.crashReports);
    // Sign-in is checked after the awaits above, so the state must outlive them. The acceptance is
    // already stored locally by then, whatever the recorder does.
    if (recordAcceptance && state->isSignedIn())
        co_await recordAcceptance();
}

} // namespace ostrel
