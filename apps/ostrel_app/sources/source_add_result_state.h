// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The add-result screen: waits for the new source's test and first catalogue sync (at most
// 60 s), shows the indexing progress meanwhile, and then tells one of five outcomes.

#include "state/view_model.h"

#ifndef Q_MOC_RUN
#include "clock/clock.h"
#include "sources/source_add_form_state.h"
#endif

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace ostrel {

class SourceAddResultState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY changed)
    Q_PROPERTY(bool onboarding READ onboarding WRITE setOnboarding NOTIFY changed)
    // The route's extra value; anything but the forms' hand-over counts as none.
    Q_PROPERTY(QVariant pending READ pendingValue WRITE setPending NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(bool analysing READ analysing NOTIFY changed)
    Q_PROPERTY(bool settled READ settled NOTIFY changed)
    // "success", "empty", "error", "timeout", "validation_failed", or empty.
    Q_PROPERTY(QString outcome READ outcome NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    // {label, count} for each count above 0: movies, series, channels.
    Q_PROPERTY(QVariantList counts READ counts NOTIFY changed)
    Q_PROPERTY(bool singleDeviceNote READ singleDeviceNote NOTIFY changed)
    Q_PROPERTY(QString details READ details NOTIFY changed)
    // {label, action, icon, focusId, primary}.
    Q_PROPERTY(QVariantList actions READ actions NOTIFY changed)
    Q_PROPERTY(bool tv READ tv NOTIFY changed)

public:
    static constexpr Millis catalogWait{60000};
    static constexpr Millis tvSkipGuard{900};

    explicit SourceAddResultState(QObject* parent = nullptr);
    ~SourceAddResultState() override;

    QString sourceId() const { return m_sourceId; }
    void setSourceId(const QString& id);
    bool onboarding() const { return m_onboarding; }
    void setOnboarding(bool onboarding);
    QVariant pendingValue() const { return m_pendingValue; }
    void setPending(const QVariant& value);

    bool found() const { return m_pending.has_value(); }
    bool analysing() const { return m_analysing; }
    bool settled() const { return m_settled; }
    QString outcome() const { return m_outcome; }
    QString title() const;
    QString message() const;
    QString progressText() const;
    QVariantList counts() const;
    bool singleDeviceNote() const { return m_singleDevice && m_outcome != u"validation_failed"; }
    QString details() const;
    QVariantList actions() const;
    bool tv() const;

    // Starts the wait; the screen calls it once its inputs are set.
    Q_INVOKABLE void start();
    // "Continue without waiting".
    Q_INVOKABLE void skip();
    Q_INVOKABLE void activate(const QString& action);

    // Used by the screen's coroutines.
    void validationEnded(const std::optional<SourceValidationResult>& result, std::exception_ptr error);
    void catalogWaitEnded(quint64 generation);
    void settleFromRecord(quint64 generation, const std::optional<SourceRecord>& record);
    void retestEnded(quint64 generation, const std::optional<SourceRecord>& record);

signals:
    void changed();
    void progressChanged();
    void navigate(const QString& location);
    // The onboarding's sources step is done ("Explore" and "Continue" there).
    void onboardingStepFinished();

protected:
    void bind() override;

private:
    const class OstrelL10n& l10n() const;
    void beginAnalysing();
    void waitForSourceCatalog();
    void settle(const QString& outcome);
    void sendAddResultViewedEvent();
    void explore();
    void retrySourceIndexing();
    void retrySourceValidation();

    QString m_sourceId;
    bool m_onboarding = false;
    QVariant m_pendingValue;
    std::optional<PendingSourceAdd> m_pending;
    bool m_started = false;
    bool m_analysing = false;
    bool m_settled = false;
    QString m_outcome;
    qint64 m_movies = 0;
    qint64 m_series = 0;
    qint64 m_channels = 0;
    std::optional<QString> m_indexError;
    std::optional<QString> m_validationCode;
    std::optional<QString> m_validationDetail;
    bool m_singleDevice = false;
    bool m_eventSent = false;
    bool m_skipOpen = true;
    bool m_holding = false;
    quint64 m_generation = 0;
    TimerHandle m_waitTimer;
    TimerHandle m_skipTimer;
};

} // namespace ostrel
