// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/simkl_state.h"
#include "state/view_model.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

namespace ostrel {

// The Simkl page: the link and its PIN flow as the server holds them, the feature switches,
// and the import and export with their busy flags and last failure.
class SimklPageState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // "notConnected", "connecting", "pinPending", "connected" or "error".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(bool needsReauth READ needsReauth NOTIFY changed)
    Q_PROPERTY(bool isLegacy READ isLegacy NOTIFY changed)
    // Local time as DD/MM/YYYY HH:mm; empty when never synced.
    Q_PROPERTY(QString lastSync READ lastSync NOTIFY changed)
    // By feature name ("scrobbling", "historyImport", ...).
    Q_PROPERTY(QVariantMap features READ features NOTIFY changed)
    Q_PROPERTY(QString userCode READ userCode NOTIFY changed)
    Q_PROPERTY(QString verificationUrl READ verificationUrl NOTIFY changed)
    Q_PROPERTY(int expiresIn READ expiresIn NOTIFY changed)
    Q_PROPERTY(bool codeRefused READ codeRefused NOTIFY changed)
    Q_PROPERTY(QString connectionErrorText READ connectionErrorText NOTIFY changed)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY changed)
    Q_PROPERTY(bool importing READ importing NOTIFY changed)
    Q_PROPERTY(bool exporting READ exporting NOTIFY changed)
    Q_PROPERTY(QString lastErrorText READ lastErrorText NOTIFY changed)

public:
    using ViewModel::ViewModel;

    bool loading() const;
    QString phase() const;
    QString userName() const;
    bool needsReauth() const;
    bool isLegacy() const;
    QString lastSync() const;
    QVariantMap features() const;
    QString userCode() const;
    QString verificationUrl() const;
    int expiresIn() const;
    bool codeRefused() const;
    QString connectionErrorText() const;
    bool hasPrevious() const;
    bool importing() const { return m_importing; }
    bool exporting() const { return m_exporting; }
    QString lastErrorText() const;

    Q_INVOKABLE void connectAccount();
    Q_INVOKABLE void cancelPin();
    Q_INVOKABLE void poll(const QString& userCode);
    Q_INVOKABLE void toggleFeature(const QString& feature, bool value);
    Q_INVOKABLE void disconnectAccount();
    Q_INVOKABLE void runSimklImport();
    Q_INVOKABLE void runSimklExport();
    // The code to the clipboard; outside the desktop a notice says so.
    Q_INVOKABLE void copySimklCode();

    // What the page's own actions ended with.
    void setBusy(bool importing, bool exporting);
    void setLastError(std::exception_ptr error);

signals:
    void changed();
    // A PIN link has just succeeded: the page offers the first transfers.
    void linked();

protected:
    void bind() override;

private:
    void checkJustConnected();
    std::optional<SimklConnectionState> snapshot() const;

    bool m_importing = false;
    bool m_exporting = false;
    std::exception_ptr m_lastError;
};

// The connected dialog's steps ("export" is a keyword, hence the suffixes).
enum class SimklDialogStep { loading, exportStep, importStep, done };

// The dialog after a link: the export of what was watched here, then the import of what Simkl
// knows, one step at a time.
class SimklConnectedDialogState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "export", "import" or "done".
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(int ostrelCompleted READ ostrelCompleted NOTIFY changed)
    Q_PROPERTY(int simklCompleted READ simklCompleted NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    using ViewModel::ViewModel;

    QString step() const;
    int ostrelCompleted() const { return m_ostrel; }
    int simklCompleted() const { return m_simkl; }
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }

    // Reads the preview and picks the first step.
    Q_INVOKABLE void start();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void confirm();

    void previewRead(std::optional<int> ostrel, std::optional<int> simkl);
    void transferEnded(const QString& failedPrefixEn, const QString& failedPrefixFr, std::exception_ptr error);

signals:
    void changed();

protected:
    void bind() override { }

private:
    SimklDialogStep stepAfterExport() const
    {
        return m_simkl >= 1 ? SimklDialogStep::importStep : SimklDialogStep::done;
    }

    SimklDialogStep m_step = SimklDialogStep::loading;
    int m_ostrel = 0;
    int m_simkl = 0;
    bool m_busy = false;
    QString m_errorText;
};

} // namespace ostrel
