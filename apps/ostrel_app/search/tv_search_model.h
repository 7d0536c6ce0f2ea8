// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "clock/clock.h"
#endif

namespace ostrel {

// The TV search page's query: what the keyboard and the type-ahead typed, and the text the
// results show, which follows it 320 ms after the last edit (at once when it is cleared).
class TvSearchModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The route's query: taken when it differs from what is typed.
    Q_PROPERTY(QString initialQuery READ initialQuery WRITE setInitialQuery NOTIFY initialQueryChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString committedQuery READ committedQuery NOTIFY committedQueryChanged)
    // The typed text has moved on from what the results show.
    Q_PROPERTY(bool settling READ settling NOTIFY textChanged)

public:
    static constexpr Millis debounceDelay{320};

    explicit TvSearchModel(QObject* parent = nullptr);
    ~TvSearchModel() override;

    QString initialQuery() const { return m_initialQuery; }
    void setInitialQuery(const QString& query);
    QString text() const { return m_text; }
    QString committedQuery() const { return m_committed; }
    bool settling() const { return m_text.trimmed() != m_committed; }

    // The keyboard's keys.
    Q_INVOKABLE void appendText(const QString& text);
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void space();
    // A key pressed while the page holds the focus: whether the type-ahead took it. Releases,
    // keys with Control, Alt or Meta and keys that type nothing are left to others.
    Q_INVOKABLE bool typeAheadKey(int key, const QString& text, int modifiers, bool release = false);

signals:
    void initialQueryChanged();
    void textChanged();
    void committedQueryChanged();

private:
    void bind() override { }
    void setText(const QString& text);
    void restartDebounce();
    void commit(const QString& query);

    QString m_initialQuery;
    QString m_text;
    QString m_committed;
#ifndef Q_MOC_RUN
    TimerHandle m_debounce;
#endif
};

} // namespace ostrel
