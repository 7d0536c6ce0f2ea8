// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sources/stremio/stremio_account.h"
#include "state/view_model.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace ostrel {

// The import of an add-on account's add-ons: the credentials (or the auth key), the list of
// the account's add-ons to choose from, then their import one after the other.
class StremioImportState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // 0 the credentials, 1 the add-on list, 2 the import.
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(bool authKeyMode READ authKeyMode WRITE setAuthKeyMode NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString listErrorText READ listErrorText NOTIFY changed)
    Q_PROPERTY(QString listErrorDetail READ listErrorDetail NOTIFY changed)
    // [{name, types, status ("new", "present", "unsupported"), selected}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The selected rows that are new.
    Q_PROPERTY(int importCount READ importCount NOTIFY changed)
    Q_PROPERTY(bool importing READ importing NOTIFY changed)
    Q_PROPERTY(int imported READ imported NOTIFY changed)
    Q_PROPERTY(int failed READ failed NOTIFY changed)
    Q_PROPERTY(QStringList failedNames READ failedNames NOTIFY changed)
    Q_PROPERTY(QString importErrorText READ importErrorText NOTIFY changed)

public:
    using ViewModel::ViewModel;

    int step() const { return m_step; }
    bool authKeyMode() const { return m_authKeyMode; }
    void setAuthKeyMode(bool on);
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    bool loading() const { return m_loading; }
    QString listErrorText() const { return m_listErrorText; }
    QString listErrorDetail() const { return m_listErrorDetail; }
    QVariantList rows() const;
    int importCount() const;
    bool importing() const { return m_importing; }
    int imported() const { return m_summary.imported; }
    int failed() const { return m_summary.failed; }
    QStringList failedNames() const { return m_summary.failedNames; }
    QString importErrorText() const { return m_importErrorText; }

    Q_INVOKABLE void submitStremioCredentials(const QString& email, const QString& password, const QString& authKey);
    Q_INVOKABLE void loadStremioImportList();
    Q_INVOKABLE void toggleRow(int index);
    // Moves to the import and adds the selected new add-ons one after the other.
    Q_INVOKABLE void importSelectedStremioAddons();

    void signedIn(QString authKey);
    void submitFailed(std::exception_ptr error);
    void listRead(QList<StremioAddonImportRow> rows, std::exception_ptr error);
    void importEnded(StremioImportSummary summary, std::exception_ptr error);

signals:
    void changed();

protected:
    void bind() override { }

private:
    // What the user reads for a failure.
    QString userErrorMessage(std::exception_ptr error) const;

    int m_step = 0;
    bool m_authKeyMode = false;
    bool m_busy = false;
    QString m_errorText;
    QString m_authKey;
    bool m_loading = false;
    QString m_listErrorText;
    QString m_listErrorDetail;
    QList<StremioAddonImportRow> m_rows;
    bool m_importing = false;
    StremioImportSummary m_summary;
    QString m_importErrorText;
};

} // namespace ostrel
