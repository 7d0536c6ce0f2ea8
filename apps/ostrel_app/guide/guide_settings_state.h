// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "guide/guide_status.h"
#include "state/view_model.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace ostrel {

class OstrelL10n;

// "just now", "5 minutes ago", "1 hour ago", "yesterday", "3 days ago" (French alike).
QString relativeTimeText(const OstrelL10n& l10n, std::chrono::minutes elapsed);

// A guide row's status line: its channels and when it was updated, or "Never synced".
QString guideRowSubtitle(const OstrelL10n& l10n, const GuideStatus* status, std::chrono::microseconds now);

// The "TV guide" page: the guide list in its order with each guide's status and last failure,
// the channel coverage, and the changes the page makes (each saves the whole list).
class GuideSettingsState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "data".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    // One map per guide: id, custom, title, subtitle, enabled, first, last, busy, failed,
    // errorText.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool coverageMeasured READ coverageMeasured NOTIFY changed)
    Q_PROPERTY(QString coveragePercent READ coveragePercent NOTIFY changed)
    Q_PROPERTY(QString coverageLine READ coverageLine NOTIFY changed)
    Q_PROPERTY(QString coverageTime READ coverageTime NOTIFY changed)
    Q_PROPERTY(qreal coverageRatio READ coverageRatio NOTIFY changed)
    // Some listed guide is being downloaded.
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)

public:
    using ViewModel::ViewModel;

    QString phase() const;
    QVariantList rows() const;
    bool coverageMeasured() const;
    QString coveragePercent() const;
    QString coverageLine() const;
    QString coverageTime() const;
    qreal coverageRatio() const;
    bool syncing() const;

    Q_INVOKABLE void setEnabled(const QString& id, bool enabled);
    Q_INVOKABLE void move(const QString& id, int delta);
    Q_INVOKABLE void remove(const QString& id);
    Q_INVOKABLE void retry(const QString& id);
    Q_INVOKABLE void syncNow();
    // Adds the guide at the end and saves; the refusal text when the address is not a full
    // http or https address (nothing is saved then), else an empty text.
    Q_INVOKABLE QString addGuide(const QString& address, const QString& name);
    Q_INVOKABLE QString refusedText() const;

signals:
    void changed();

protected:
    void bind() override;

private:
    const OstrelL10n& l10n() const;
};

} // namespace ostrel
