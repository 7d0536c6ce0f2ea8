// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#ifndef Q_MOC_RUN
#include "playback/pending_answer.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#endif

namespace ostrel {

struct ModalRouteOptions {
    // None: the sheet's own colour.
    std::optional<QString> backgroundColor;
    bool scrollControlled = false;
    bool useSafeArea = false;
    // Above every page (the player's route included) rather than the caller's own pages.
    bool useRootNavigator = false;
    // Whether the sheet may be dragged; none leaves it to the sheet.
    std::optional<bool> enableDrag;
};

// A sheet to present: its QML component, the properties it is made with, and how it sits.
// The component gets a `modalRoute` property: it calls modalRoute.close(value) to answer, and
// modalRoute.dismiss() to close without one.
struct ModalRoute {
    QUrl source;
    QVariantMap properties;
    ModalRouteOptions options;
};

#ifndef Q_MOC_RUN
// Shows a sheet and answers the value it closes with, or none when it is dismissed or another one
// is open. The app's modal layer (ModalRoutePresenter) is the one implementation.
class ModalPresenter {
public:
    virtual ~ModalPresenter() = default;
    virtual QCoro::Task<std::optional<QVariant>> present(ModalRoute route) = 0;
};

// Set by the app's modal layer once it is shown, and cleared when it goes; until then nothing
// can be presented.
inline const ValueHolder<ModalPresenter*> modalPresenter{"modalPresenter", nullptr};

// The app's one modal-sheet routine: shows the sheet above the pages behind a barrier that
// dismisses it (so do the Escape and back keys) and answers the value it closes with, or none
// when it is dismissed, when another one is open or when no layer can show it.
QCoro::Task<std::optional<QVariant>> presentModalRoute(StateContainer* container, ModalRoute route);
#endif

// What the modal layer shows: one sheet at a time.
class ModalRoutePresenter : public ViewModel, public ModalPresenter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QUrl source READ source NOTIFY changed)
    Q_PROPERTY(QVariantMap properties READ properties NOTIFY changed)
    Q_PROPERTY(QString backgroundColor READ backgroundColor NOTIFY changed)
    Q_PROPERTY(bool scrollControlled READ scrollControlled NOTIFY changed)
    Q_PROPERTY(bool useSafeArea READ useSafeArea NOTIFY changed)

public:
    explicit ModalRoutePresenter(QObject* parent = nullptr);
    ~ModalRoutePresenter() override;

    bool isOpen() const { return m_pending != nullptr; }
    QUrl source() const { return m_route.source; }
    QVariantMap properties() const { return m_route.properties; }
    QString backgroundColor() const { return m_route.options.backgroundColor.value_or(QString()); }
    bool scrollControlled() const { return m_route.options.scrollControlled; }
    bool useSafeArea() const { return m_route.options.useSafeArea; }

    Q_INVOKABLE void close(const QVariant& value);
    Q_INVOKABLE void dismiss();

#ifndef Q_MOC_RUN
    QCoro::Task<std::optional<QVariant>> present(ModalRoute route) override;
#endif

signals:
    void changed();

protected:
    void bind() override;

private:
#ifndef Q_MOC_RUN
    using Answer = PendingAnswer<std::optional<QVariant>>;
    void answer(std::optional<QVariant> value);

    ModalRoute m_route;
    std::shared_ptr<Answer> m_pending;
#endif
};

} // namespace ostrel
