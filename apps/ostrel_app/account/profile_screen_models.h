// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The view models of the profile screens: the selection of a profile with its PIN prompt, the
// profile picker, the profile editor and the onboarding's first-profile step.

#include "account/account_profile.h"
#include "async/one_shot.h"
#include "state/view_model.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace ostrel {

class OstrelL10n;
class ProfileScreensEnvironment;

QVariantMap profileToMap(const AccountProfile& profile);
AccountProfile profileFromMap(const QVariantMap& map);

// Selecting a profile from any screen: a protected profile asks for its PIN (pinRequested,
// answered by answerPin or cancelPin); a refusal asks again on TV and desktop, with the
// server's words, and is a notice elsewhere or for an unprotected profile. The server decides
// how many tries there are.
class ProfileSelectionFlow : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // "tv", "desktop" or "mobile": where a refusal asks again.
    Q_PROPERTY(QString surface READ surface WRITE setSurface NOTIFY surfaceChanged)

public:
    explicit ProfileSelectionFlow(QObject* parent = nullptr);
    ~ProfileSelectionFlow() override;

    bool busy() const { return m_busy; }
    QString surface() const { return m_surface; }
    void setSurface(const QString& surface);

    // persist: the remembered choice is written after a success (the profile with `mode` when
    // `remember`, else declined).
    Q_INVOKABLE void start(const QVariantMap& profile, bool persist = false, bool remember = false,
                           const QString& mode = QStringLiteral("promptPin"));
    Q_INVOKABLE void answerPin(const QString& pin);
    Q_INVOKABLE void cancelPin();

signals:
    void busyChanged();
    void surfaceChanged();
    void pinRequested(const QString& profileName, const QString& errorText);
    void notice(const QString& text);
    // selected: the profile is now the current one.
    void finished(bool selected);

protected:
    void bind() override { }

private:
    static QCoro::Task<void> run(QPointer<ProfileSelectionFlow> self, AccountProfile profile, bool persist,
                                 bool remember, QString mode);
    void setBusy(bool busy);
    const OstrelL10n& l10n() const;
    std::shared_ptr<ProfileScreensEnvironment> environment() const;

    bool m_busy = false;
    // False once the flow is being destroyed: a PIN entry it closes must not touch it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QString m_surface = QStringLiteral("desktop");
    std::optional<OneShot<std::optional<QString>>> m_pin;
};

// The profile picker: the account's profiles, the remembered-choice box, the sign-out.
class ProfilePickerState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // Changes only when the list does, so the tiles are not made again for nothing.
    Q_PROPERTY(QVariantList profiles READ profiles NOTIFY profilesChanged)
    Q_PROPERTY(bool canAddProfile READ canAddProfile NOTIFY changed)
    Q_PROPERTY(bool rememberChoice READ rememberChoice WRITE setRememberChoice NOTIFY rememberChoiceChanged)
    Q_PROPERTY(QString gateMode READ gateMode NOTIFY changed)
    Q_PROPERTY(QString currentProfileId READ currentProfileId NOTIFY changed)

public:
    explicit ProfilePickerState(QObject* parent = nullptr);

    bool loading() const;
    bool failed() const;
    QString errorText() const;
    QVariantList profiles() const;
    bool canAddProfile() const;
    bool rememberChoice() const { return m_rememberChoice; }
    void setRememberChoice(bool remember);
    QString gateMode() const;
    QString currentProfileId() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void signOut();

signals:
    void changed();
    void profilesChanged();
    void rememberChoiceChanged();

protected:
    void bind() override;

private:
    void takeRememberedChoice();
    void takeProfiles();
    QVariantList m_profiles;
    bool m_rememberChoice = false;
    bool m_rememberInitialised = false;
};

// The profile editor: create, or edit the profile of `profileId`.
class ProfileEditorState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY changed)
    Q_PROPERTY(QVariantMap passedProfile READ passedProfile WRITE setPassedProfile NOTIFY changed)
    Q_PROPERTY(bool editMode READ editMode NOTIFY changed)
    // The profile edited: the one passed, else the account's profile of that id; empty when none.
    Q_PROPERTY(QVariantMap editedProfile READ editedProfile NOTIFY changed)
    Q_PROPERTY(bool bootstrapLoading READ bootstrapLoading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY busyChanged)

public:
    explicit ProfileEditorState(QObject* parent = nullptr);

    QString profileId() const { return m_profileId; }
    void setProfileId(const QString& id);
    QVariantMap passedProfile() const { return m_passed; }
    void setPassedProfile(const QVariantMap& profile);
    bool editMode() const { return !m_profileId.isEmpty(); }
    QVariantMap editedProfile() const;
    bool bootstrapLoading() const;
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }

    // Checks the name and the PIN, then creates or updates; closed() once saved.
    Q_INVOKABLE void save(const QString& name, const QString& pin, const QString& avatarKey);

signals:
    void changed();
    void busyChanged();
    void closed();

protected:
    void bind() override;

private:
    static QCoro::Task<void> run(QPointer<ProfileEditorState> self, std::optional<AccountProfile> edited, QString name,
                                 std::optional<QString> pin, QString avatarKey);
    void fail(const QString& text);
    const OstrelL10n& l10n() const;

    QString m_profileId;
    QVariantMap m_passed;
    bool m_busy = false;
    QString m_errorText;
};

// The onboarding's first-profile step: names the account's first profile and picks its avatar.
class FirstProfileState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariant firstProfile READ firstProfile NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY busyChanged)

public:
    explicit FirstProfileState(QObject* parent = nullptr);

    bool loading() const;
    QVariant firstProfile() const;
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }

    // Renames the first profile and sets its avatar, then finishRequested.
    Q_INVOKABLE void continueWith(const QString& name, const QString& avatarKey);
    // finishRequested with the profiles as they are.
    Q_INVOKABLE void later();
    // The last step: the profiles step visited and the onboarding complete.
    Q_INVOKABLE void completeOnboarding();

signals:
    void changed();
    void busyChanged();
    // The first profile to select before the onboarding ends.
    void finishRequested(const QVariant& profileToSelect);

protected:
    void bind() override;

private:
    static QCoro::Task<void> run(QPointer<FirstProfileState> self, QString profileId, QString name, QString avatarKey);
    void finish();
    const OstrelL10n& l10n() const;

    bool m_busy = false;
    QString m_errorText;
};

} // namespace ostrel
