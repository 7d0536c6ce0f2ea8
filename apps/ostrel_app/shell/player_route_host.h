// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "clock/clock.h"
#endif

namespace ostrel {

// The "/player" page around its player: the request is the page's own, else the playback open
// when the page is built; when the page goes the playback ends (lease, current playback and
// live channel). The player keeps the lease alive meanwhile.
class PlayerRouteHost : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The route's extra value.
    Q_PROPERTY(QVariant request READ request WRITE setRequest NOTIFY requestChanged)
    // What the player plays: a PlaybackRequest, or null.
    Q_PROPERTY(QVariant playerRequest READ playerRequest NOTIFY requestChanged)
    Q_PROPERTY(bool hasRequest READ hasRequest NOTIFY requestChanged)
    // Whether the page knows what it plays (or that it has nothing to play).
    Q_PROPERTY(bool settled READ settled NOTIFY requestChanged)

public:
    explicit PlayerRouteHost(QObject* parent = nullptr);
    ~PlayerRouteHost() override;

    QVariant request() const { return m_request; }
    void setRequest(const QVariant& request);
    QVariant playerRequest() const { return m_playerRequest; }
    bool hasRequest() const { return m_playerRequest.isValid(); }
    bool settled() const { return m_settled; }

    // The player plays: the watch time of the session counts from here.
    Q_INVOKABLE void notePlaying();
    // The page was handed its route: the player starts now rather than a turn later.
    Q_INVOKABLE void takeRoute(const QVariant& request);

signals:
    void requestChanged();

protected:
    void bind() override;
    void componentComplete() override;

private:
    void settle();

    QVariant m_request;
    QVariant m_playerRequest;
    bool m_settled = false;
    bool m_complete = false;
};

} // namespace ostrel
