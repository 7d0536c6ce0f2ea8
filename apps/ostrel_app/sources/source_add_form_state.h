// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The add and edit forms of a source: the address check, the busy state, the error note, the
// Xtream hint of the M3U form, and the hand-over to the add-result screen.

#include "state/view_model.h"

#ifndef Q_MOC_RUN
#include "sources/in_flight_call.h"
#include "sources/source_labels.h"
#include "sources/source_record.h"
#include "sources/source_validation_result.h"
#endif

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>

namespace ostrel {

class StateContainer;

// The shell's side of the source screens, kept apart from the source headers: whether the
// app shows its TV surface, and the hold that keeps background-task notices quiet while a
// source is being added.
bool sourceScreensOnTv(StateContainer& container);
void changeSourceAdditionHold(StateContainer& container, int delta);

// True for trimmed text that parses as an http or https address with a host.
bool isValidHttpUrl(const QString& text);

using SourceAddCall = InFlightCall<std::pair<SourceRecord, SourceValidationResult>>;

struct SourceValidationFailure {
    QString code;
    QString detail;
};

// What a form hands to the add-result screen with the navigation.
struct PendingSourceAdd {
    std::shared_ptr<SourceAddCall> validation;
    QString sourceKind;
    std::optional<SourceValidationFailure> validationFailure;
};

class SourceAddFormState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "xtream", "m3u" or "stremio".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    // Set for an edit form: the record whose values it changes.
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId NOTIFY recordChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasSuggestion READ hasSuggestion NOTIFY suggestionChanged)
    // The stored values of the edited record (empty texts when missing).
    Q_PROPERTY(QVariantMap record READ record NOTIFY recordChanged)
    Q_PROPERTY(bool recordLoaded READ recordLoaded NOTIFY recordChanged)
    // The edit form's source list: "loading", "error" or "data"; the user text of its failure.
    Q_PROPERTY(QString loadPhase READ loadPhase NOTIFY recordChanged)
    Q_PROPERTY(QString loadErrorText READ loadErrorText NOTIFY recordChanged)
    // Set when the form is embedded (a dialog): it ends by `completed` instead of navigating.
    Q_PROPERTY(bool hasCompletion READ hasCompletion WRITE setHasCompletion NOTIFY hasCompletionChanged)

public:
    explicit SourceAddFormState(QObject* parent = nullptr);
    ~SourceAddFormState() override;

    QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    QString recordId() const { return m_recordId; }
    void setRecordId(const QString& id);
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    bool hasSuggestion() const { return m_suggestion.has_value(); }
    QVariantMap record() const { return m_record; }
    bool recordLoaded() const { return m_recordLoaded; }
    QString loadPhase() const;
    QString loadErrorText() const;
    bool hasCompletion() const { return m_hasCompletion; }
    void setHasCompletion(bool has);

    Q_INVOKABLE void submitXtream(const QString& name, const QString& baseUrl, const QString& username,
                                  const QString& password);
    Q_INVOKABLE void submitM3u(const QString& name, const QString& playlistUrl);
    Q_INVOKABLE void submitAddon(const QString& address);
    // Edit forms.
    Q_INVOKABLE void saveXtream(const QString& name, const QString& baseUrl, const QString& username,
                                const QString& password);
    Q_INVOKABLE void saveM3u(const QString& name, const QString& playlistUrl);
    Q_INVOKABLE void saveAddon(const QString& address);
    // The M3U form's address as typed.
    Q_INVOKABLE void playlistUrlEdited(const QString& text);
    Q_INVOKABLE void acceptSuggestion(const QString& name);
    Q_INVOKABLE void declineSuggestion();
    // Reads the source list again after it failed to load.
    Q_INVOKABLE void retryLoad();

    // Used by the form's coroutines.
    void finishAdd(const QString& id, const QString& kind, const SourceValidationResult& result);
    void fail(std::exception_ptr error);
    void finishSave(const QString& id);
    void finishAddon(const QString& id);
    void endBusy();
    void setRecordValues(const std::optional<SourceRecord>& record);
    // The edited record once its secrets are read, unless the form has moved to another one.
    void takeReadRecord(const SourceRecord& record);
    void takeListedRecord();
    void releaseHold();

signals:
    void kindChanged();
    void recordChanged();
    void busyChanged();
    void errorTextChanged();
    void suggestionChanged();
    // Replace the location (with the add-result screen's extra value when there is one).
    void navigate(const QString& location, const QVariant& extra);
    // The embedded form's end: a source id, or null for a new source that passed its test.
    void completed(const QVariant& sourceId);
    void hasCompletionChanged();

protected:
    void bind() override;

private:
    const class OstrelL10n& l10n() const;
    bool tvRouteMode() const;
    bool checkUrl(const QString& text);
    void addXtream(const QString& name, const QString& baseUrl, const QString& username, const QString& password);
    void takeHold();
    void setBusy(bool busy);
    void setErrorText(const QString& text);
    void trackSuggestion(const char* action);

    QString m_kind;
    QString m_recordId;
    bool m_busy = false;
    QString m_errorText;
    bool m_holding = false;
    std::optional<XtreamSuggestion> m_suggestion;
    QVariantMap m_record;
    bool m_recordLoaded = false;
    // The id whose secrets are being read for the fields.
    QString m_readingSecretsOf;
    bool m_hasCompletion = false;
};

} // namespace ostrel

Q_DECLARE_METATYPE(ostrel::PendingSourceAdd)
