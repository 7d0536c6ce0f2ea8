// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "settings/local_settings.h"
#include "state/view_model.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace ostrel {

class OstrelL10n;
class SettingsState;

// What the settings pages show of the current settings and of the account, and the changes
// they make: each change copies the current record with one field changed and goes through
// the settings update (saved, queued for sync, sent at once where the field asks for it).
// Enumerations are exchanged by member name; an empty text stands for none.
class SettingsPageState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString locale READ locale NOTIFY changed)
    // What "System" resolves to now: "Français" or "English".
    Q_PROPERTY(QString systemLanguageName READ systemLanguageName NOTIFY changed)
    Q_PROPERTY(QString audioLanguageCode READ audioLanguageCode NOTIFY changed)
    Q_PROPERTY(QString audioLanguageLabel READ audioLanguageLabel NOTIFY changed)
    Q_PROPERTY(QString subtitleMode READ subtitleMode NOTIFY changed)
    Q_PROPERTY(QString subtitleModeLabel READ subtitleModeLabel NOTIFY changed)
    // "atEnd", "beforeEnd" or "off".
    Q_PROPERTY(QString nextEpisodeMode READ nextEpisodeMode NOTIFY changed)
    Q_PROPERTY(QString nextEpisodeSummary READ nextEpisodeSummary NOTIFY changed)
    // [{label, selected}], in the order chooseOffset takes their index.
    Q_PROPERTY(QVariantList offsetChoices READ offsetChoices NOTIFY changed)
    Q_PROPERTY(QString videoFit READ videoFit NOTIFY changed)
    Q_PROPERTY(bool adaptiveStreaming READ adaptiveStreaming NOTIFY changed)
    Q_PROPERTY(QString decoderPreference READ decoderPreference NOTIFY changed)
    Q_PROPERTY(bool surroundSound READ surroundSound NOTIFY changed)
    Q_PROPERTY(bool showAdultContent READ showAdultContent NOTIFY changed)
    Q_PROPERTY(QString userAgent READ userAgent NOTIFY changed)
    // [{criterion, value?}] as stored, or the default three when none is stored.
    Q_PROPERTY(QVariantList sortingRules READ sortingRules NOTIFY changed)
    Q_PROPERTY(bool sortingCustom READ sortingCustom NOTIFY changed)
    Q_PROPERTY(bool audienceMeasurement READ audienceMeasurement NOTIFY changed)
    Q_PROPERTY(bool crashReports READ crashReports NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // The profile's name (the e-mail without a profile) and the account e-mail.
    Q_PROPERTY(QString heroName READ heroName NOTIFY changed)
    Q_PROPERTY(QString heroEmail READ heroEmail NOTIFY changed)
    Q_PROPERTY(QString heroAvatarKey READ heroAvatarKey NOTIFY changed)
    // The account's rule of one playback at a time, known only with the account's settings.
    Q_PROPERTY(bool accountSettingsKnown READ accountSettingsKnown NOTIFY changed)
    Q_PROPERTY(bool oneDevicePlayback READ oneDevicePlayback NOTIFY changed)

public:
    using ViewModel::ViewModel;

    bool loaded() const { return current().has_value(); }
    QString locale() const;
    QString systemLanguageName() const;
    QString audioLanguageCode() const;
    QString audioLanguageLabel() const;
    QString subtitleMode() const;
    QString subtitleModeLabel() const;
    QString nextEpisodeMode() const;
    QString nextEpisodeSummary() const;
    QVariantList offsetChoices() const;
    QString videoFit() const;
    bool adaptiveStreaming() const { return value().adaptiveStreaming; }
    QString decoderPreference() const;
    bool surroundSound() const { return value().surroundSoundEnabled; }
    bool showAdultContent() const { return value().showAdultContent; }
    QString userAgent() const { return value().userAgent; }
    QVariantList sortingRules() const;
    bool sortingCustom() const { return value().sortingRules.has_value(); }
    bool audienceMeasurement() const { return value().audienceMeasurement; }
    bool crashReports() const { return value().crashReports; }
    bool signedIn() const;
    QString heroName() const;
    QString heroEmail() const;
    QString heroAvatarKey() const;
    bool accountSettingsKnown() const;
    bool oneDevicePlayback() const;

    // "" follows the system.
    Q_INVOKABLE void chooseLocale(const QString& locale);
    // "" is the app language. Choosing what is stored writes nothing.
    Q_INVOKABLE void chooseAudioLanguage(const QString& code);
    Q_INVOKABLE void chooseSubtitleMode(const QString& mode);
    Q_INVOKABLE void chooseNextEpisodeMode(const QString& mode);
    Q_INVOKABLE void chooseOffset(int index);
    Q_INVOKABLE void chooseVideoFit(const QString& fit);
    Q_INVOKABLE void setAdaptive(bool enabled);
    Q_INVOKABLE void chooseDecoder(const QString& preference);
    Q_INVOKABLE void setSurround(bool enabled);
    Q_INVOKABLE void setAdultContent(bool shown);
    // Trimmed; an empty text restores the default identity.
    Q_INVOKABLE void saveUserAgent(const QString& text);
    Q_INVOKABLE QString defaultUserAgent() const { return kDefaultUserAgent; }
    // [{criterion, value?}], or null to restore the default order.
    Q_INVOKABLE void saveSortingRules(const QVariant& rules);
    Q_INVOKABLE void setAudienceMeasurement(bool on);
    Q_INVOKABLE void setCrashReports(bool on);
    // Asks the account server; a notice says how it went.
    Q_INVOKABLE void setOneDevicePlayback(bool limit);
    // The audio chooser's rows for a search text: [{code, title, description, selected}], by
    // English name; the "App language" row is the page's own.
    Q_INVOKABLE QVariantList languageRows(const QString& query) const;

signals:
    void changed();

protected:
    void bind() override;

private:
    using Change = std::function<QCoro::Task<void>(SettingsState*)>;
    std::optional<LocalSettings> current() const;
    LocalSettings value() const { return current().value_or(LocalSettings{}); }
    const OstrelL10n& l10n() const;
    void run(const QString& label, Change change);
};

} // namespace ostrel
