// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// The title logo of one featured or focused title, looked up in the app language (never for the
// titles of the user's own sources, which the metadata service does not know), and the warming
// of its details page so it opens at once.
class HomeTitlePreview : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "movie:<id>" or "tv:<id>"; empty shows nothing.
    Q_PROPERTY(QString contentId READ contentId WRITE setContentId NOTIFY contentIdChanged)
    Q_PROPERTY(QString mediaType READ mediaType WRITE setMediaType NOTIFY contentIdChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY contentIdChanged)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY changed)
    Q_PROPERTY(bool logoPending READ logoPending NOTIFY changed)

public:
    explicit HomeTitlePreview(QObject* parent = nullptr);

    QString contentId() const { return m_contentId; }
    void setContentId(const QString& id);
    QString mediaType() const { return m_mediaType; }
    void setMediaType(const QString& type);
    QString source() const { return m_source; }
    void setSource(const QString& source);
    QString logoUrl() const { return m_logoUrl; }
    bool logoPending() const { return m_logoPending; }

    // Loads the film's or series' details into the shared holder; failures are ignored.
    Q_INVOKABLE void warmDetails();

signals:
    void contentIdChanged();
    void changed();

protected:
    void bind() override;

private:
    void follow();

    QString m_contentId;
    QString m_mediaType;
    QString m_source;
    QString m_logoUrl;
    bool m_logoPending = false;
#ifndef Q_MOC_RUN
    Subscription m_logoWatch;
    Subscription m_detailsWatch;
#endif
};

} // namespace ostrel
