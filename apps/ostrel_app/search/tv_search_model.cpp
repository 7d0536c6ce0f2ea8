// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "search/tv_search_model.h"

#include <QPointer>

namespace ostrel {

// Keeps two strings for the page: the typed text, which changes with each edit, and the committed
// query, which follows after a pause. Edits from the keys all pass through setText, which restarts
// one timer, so a burst of keys ends in one commit. An initial query skips the timer and commits
// directly.
TvSearchModel::TvSearchModel(QObject* parent)
    : ViewModel(parent)
{
}

TvSearchModel::~TvSearchModel() { m_debounce.cancel(); }

void TvSearchModel::setInitialQuery(const QString& query)
{
    if (query == m_initialQuery)
        return;
    m_initialQuery = query;
    emit initialQueryChanged();
    if (query == m_text)
        return;
    // A commit still pending from earlier typing would otherwise fire later and replace the
    // initial query.
    m_debounce.cancel();
    m_text = query;
    commit(query.trimmed());
    emit textChanged();
}

void TvSearchModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    restartDebounce();
}

void TvSearchModel::appendText(const QString& text)
{
    if (!text.isEmpty())
        setText(m_text + text);
}

void TvSearchModel::backspace()
{
    if (!m_text.isEmpty())
        setText(m_text.chopped(1));
}

void TvSearchModel::clear()
{
    if (!m_text.isEmpty())
        setText(QString());
}

void TvSearchModel::space()
{
    // A query never starts with a blank nor holds two in a row from the keys.
    if (!m_text.isEmpty() && !m_text.endsWith(QLatin1Char(' ')))
        setText(m_text + QLatin1Char(' '));
}

bool TvSearchModel::typeAheadKey(int key, const QString& text, int modifiers, bool release)
{
    if (release)
        return false;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key == Qt::Key_Backspace) {
        backspace();
        return true;
    }
    if (text.isEmpty())
        return false;
    if (text == QStringLiteral(" ")) {
        space();
        return true;
    }
    // The first code point decides, read as UCS-4 so a surrogate pair counts as one character;
    // control codes (0 to 31) and delete (127) are not typed text.
    const char32_t first = text.toUcs4().value(0);
    if (first > 31 && first != 127) {
        appendText(text.toLower());
        return true;
    }
    return false;
}

void TvSearchModel::restartDebounce()
{
    m_debounce.cancel();
    const QString typed = m_text.trimmed();
    // Blank text commits at once and needs no scheduler, unlike the delayed path, which needs an
    // attached container.
    if (typed.isEmpty()) {
        commit(QString());
        return;
    }
    if (!isAttached())
        return;
    // The callback may outlive the model, so it checks a guarded pointer before committing.
    QPointer<TvSearchModel> self(this);
    m_debounce = container().scheduler().singleShot(debounceDelay, [self, typed] {
        if (self)
            self->commit(typed);
    });
}

void TvSearchModel::commit(const QString& query)
{
    if (query == m_committed)
        return;
    m_committed = query;
    emit committedQueryChanged();
    // Whether the typing has moved on follows the committed text too.
    emit textChanged();
}

} // namespace ostrel
