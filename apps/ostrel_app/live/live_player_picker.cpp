// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_player_picker.h"

#include "live/channel_picker_model.h"
#include "live/mobile_live_browser_model.h"
#include "playback/modal_route.h"

#include <QPointer>

namespace ostrel {

namespace {

// Shows the channel picker as a modal route and hands its answer back to whoever asked. When
// bound, the host stores a presenter function in the container; a call to it passes through the
// function below to present(), which makes a session for that one opening, gives it to the sheet
// as a property and awaits the route. finish() moves the pick from the sheet's model into the
// session, and present() collects it once the route has closed, so finish() has to run before the
// route closes with true.
QCoro::Task<std::optional<PickedLiveChannel>> presentOn(QPointer<LivePlayerPickerHost> host, LivePickerOpening opening,
                                                        std::function<QCoro::Task<bool>(PickedLiveChannel)> applyNow)
{
    // The presenter can still be called by someone who holds it after the host is destroyed; that
    // caller gets no pick, as if the picker had been closed.
    if (!host)
        co_return std::nullopt;
    QCoro::Task<std::optional<PickedLiveChannel>> presenting = host->present(std::move(opening), std::move(applyNow));
    co_return co_await std::move(presenting);
}

} // namespace

// applyWhileOpen is read from m_opening because the parameter has been moved from by then. This
// relies on the header declaring m_opening before m_applyNow. Without the flag the callback is
// dropped and attachPicker() changes nothing.
LivePlayerPickerSession::LivePlayerPickerSession(LivePickerOpening opening,
                                                 std::function<QCoro::Task<bool>(PickedLiveChannel)> applyNow,
                                                 QObject* parent)
    : QObject(parent)
    , m_opening(std::move(opening))
    , m_applyNow(m_opening.applyWhileOpen ? std::move(applyNow) : nullptr)
{
}

void LivePlayerPickerSession::attachPicker(QObject* pickerModel)
{
    // The cast gives null for the mobile browser model, so a pick there is not applied while open
    // and comes back through finish() alone.
    auto* model = qobject_cast<ChannelPickerModel*>(pickerModel);
    if (model && m_applyNow)
        model->onPick = m_applyNow;
}

void LivePlayerPickerSession::finish(QObject* pickerModel, bool picked)
{
    // Cleared first, so closing without a pick, or with a model of neither type, cannot leave an
    // earlier one behind.
    m_pick.reset();
    if (auto* model = qobject_cast<ChannelPickerModel*>(pickerModel); model && picked)
        m_pick = model->takePick();
    else if (auto* browser = qobject_cast<MobileLiveBrowserModel*>(pickerModel); browser && picked)
        m_pick = browser->takePick();
}

LivePlayerPickerHost::LivePlayerPickerHost(QObject* parent)
    : ViewModel(parent)
{
}

LivePlayerPickerHost::~LivePlayerPickerHost()
{
    // The container may be going first (the app closing): then there is nothing to undo.
    try {
        // An exception leaving a destructor would end the program, hence the catch around this.
        if (isAttached())
            container().notifier(livePickerPresenter).setState(LivePickerPresenter{});
    } catch (const std::exception&) {
    }
}

void LivePlayerPickerHost::bind()
{
    // The stored function holds a weak pointer instead of `this`, since the container can outlive
    // the host.
    QPointer<LivePlayerPickerHost> self(this);
    container()
        .notifier(livePickerPresenter)
        .setState([self](LivePickerOpening opening, std::function<QCoro::Task<bool>(PickedLiveChannel)> applyNow) {
            return presentOn(self, std::move(opening), std::move(applyNow));
        });
}

QCoro::Task<std::optional<PickedLiveChannel>>
LivePlayerPickerHost::present(LivePickerOpening opening, std::function<QCoro::Task<bool>(PickedLiveChannel)> applyNow)
{
    // The sheet may still be going when the answer comes: the session outlives it.
    QPointer<LivePlayerPickerSession> session = new LivePlayerPickerSession(std::move(opening), std::move(applyNow));
    const bool mobile = m_surface == QStringLiteral("mobile");
    ModalRoute route;
    route.source = QUrl(QStringLiteral("qrc:/Ostrel/Live/qml/LivePlayerPickerSheet.qml"));
    route.properties = {{QStringLiteral("session"), QVariant::fromValue<QObject*>(session.data())},
                        {QStringLiteral("surface"), m_surface}};
    route.options.useRootNavigator = true;
    route.options.scrollControlled = mobile;
    route.options.useSafeArea = mobile;
    StateContainer& state = container();
    QCoro::Task<std::optional<QVariant>> presenting = presentModalRoute(&state, std::move(route));
    // The host may be destroyed during this wait, so what follows uses locals and no members.
    const std::optional<QVariant> closedWith = co_await std::move(presenting);
    std::optional<PickedLiveChannel> pick;
    if (session) {
        // A route dismissed without a result gives an empty value and counts as no pick, the same
        // as false.
        if (closedWith && closedWith->toBool())
            pick = session->takePick();
        session->deleteLater();
    }
    co_return pick;
}

} // namespace ostrel
