// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "home/home_title_preview.h"

#include "titles_state/metadata_holders.h"

#include <QPointer>

namespace ostrel {

namespace {

// Whether a title's logo and details are to be fetched. Local titles are caught by source or by id
// prefix, so "local:7" is refused even while the source is still empty.
bool lookedUp(const QString& id, const QString& source)
{
    return !id.isEmpty() && source != QLatin1String("local") && !id.startsWith(QLatin1String("local:"));
}

// Everything but "tv", an empty type included, becomes "movie", so the keys built here carry one
// of two kinds.
QString kindOf(const QString& mediaType)
{
    return mediaType == QLatin1String("tv") ? mediaType : QStringLiteral("movie");
}

} // namespace

HomeTitlePreview::HomeTitlePreview(QObject* parent)
    : ViewModel(parent)
{
}

void HomeTitlePreview::setContentId(const QString& id)
{
    if (id == m_contentId)
        return;
    m_contentId = id;
    emit contentIdChanged();
    follow();
}

void HomeTitlePreview::setMediaType(const QString& type)
{
    if (type == m_mediaType)
        return;
    m_mediaType = type;
    emit contentIdChanged();
    follow();
}

void HomeTitlePreview::setSource(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit contentIdChanged();
    follow();
}

void HomeTitlePreview::bind() { follow(); }

// Starts over for the current id, type and source. Before attachment it does nothing; bind() runs
// it then with whatever the setters have stored.
void HomeTitlePreview::follow()
{
    if (!isAttached())
        return;
    m_logoWatch = {};
    m_detailsWatch = {};
    m_logoUrl.clear();
    // Set before listening, because the callback clears it: set afterwards, it could hide an
    // answer already delivered.
    m_logoPending = lookedUp(m_contentId, m_source);
    if (m_logoPending) {
        // Becomes null once the preview is destroyed, so a late callback returns without touching
        // it.
        const QPointer<HomeTitlePreview> self(this);
        m_logoWatch = container().listen(
            titleLogoState(TitleDetailsKey{m_contentId, kindOf(m_mediaType)}),
            [self](const AsyncValue<std::optional<QString>>& value) {
                if (!self || value.isLoading())
                    return;
                self->m_logoPending = false;
                // A failed lookup and a title without a logo end alike: empty URL, no longer
                // pending.
                self->m_logoUrl = value.hasData() ? value.value().value_or(QString()) : QString();
                emit self->changed();
            },
            true);
    }
    emit changed();
}

// The callbacks are empty because only the subscription matters. follow() drops it on a change of
// title, so this must be called again for the new one.
void HomeTitlePreview::warmDetails()
{
    if (!isAttached() || !lookedUp(m_contentId, m_source))
        return;
    const TitleDetailsKey key{m_contentId, kindOf(m_mediaType)};
    // Held while this preview shows the title, so the page opened from it finds it loaded.
    if (key.kind == QLatin1String("tv"))
        m_detailsWatch = container().listen(seriesDetailsState(key), [](const auto&) {});
    else
        m_detailsWatch = container().listen(movieDetailsState(key), [](const auto&) {});
}

} // namespace ostrel
