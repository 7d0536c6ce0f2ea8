/*
 * Lets a player ask for a live channel without knowing the screen that shows the picker. bind()
 * publishes a function that leads to present(), which stores the request, emits changed() and
 * waits. The wait ends through answer(), called by finish() or by the destructor, and m_pending
 * marks that a picker is open.
 */
#include "live_screens/live_player_picker.h"

#include "live_screens/channel_picker_model.h"
#include "live_screens/mobile_live_browser_model.h"

#include <QPointer>

namespace ostrel {

namespace {

QCoro::Task<std::optional<PickedLiveChannel>> noPick() { co_return std::nullopt; }

QCoro::Task<std::optional<PickedLiveChannel>> presentOn(QPointer<LivePlayerPickerHost> host, LivePickerOpening opening,
                                                        std::function<QCoro::Task<bool>(PickedLiveChannel)> applyNow)
{
    // The published function can outlive the host; the QPointer is then null and the caller gets
    // no pick.
    if (!host)
        co_return std::nullopt;
    QCoro::Task<std::optional<PickedLiveChannel>> presenting = host->present(std::move(opening), std::move(applyNow));
    co_return co_await std::move(presenting);
}

} // namespace

LivePlayerPickerHost::LivePlayerPickerHost(QObject* parent)
    : ViewModel(parent)
{
}

LivePlayerPickerHost::~LivePlayerPickerHost()
{
    // The container may be going first (the app closing): then there is nothing to undo.
    try {
        // Whoever still waits in present() is released with no pick.
        answer(std::nullopt);
        if (isAttached())
            container().notifier(livePickerPresenter).setState(LivePickerPresenter{});
    } catch (const std::exception&) {
    }
}

void LivePlayerPickerHost::bind()
{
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
    if (m_pending) {
        // One picker at a time: the player asks again only once the first has answered.
        QCoro::Task<std::optional<PickedLiveChannel>> none = noPick();
        co_return co_await std::move(none);
    }
    m_opening = std::move(opening);
    // Kept only for an opening that applies picks while open; otherwise attachPicker() leaves the
    // model's onPick alone.
    m_applyNow = m_opening.applyWhileOpen ? std::move(applyNow) : nullptr;
    // This local share keeps the Answer alive during the wait, after answer() has emptied
    // m_pending.
    auto pending = std::make_shared<Answer>();
    m_pending = pending;
    emit changed();
    QCoro::Task<std::optional<PickedLiveChannel>> waiting = pending->wait();
    co_return co_await std::move(waiting);
}

void LivePlayerPickerHost::attachPicker(QObject* pickerModel)
{
    auto* model = qobject_cast<ChannelPickerModel*>(pickerModel);
    if (model && m_applyNow)
        model->onPick = m_applyNow;
}

void LivePlayerPickerHost::finish(QObject* pickerModel, bool picked)
{
    std::optional<PickedLiveChannel> pick;
    // A picker closed without picking, or a model of neither type, answers with no pick.
    if (auto* model = qobject_cast<ChannelPickerModel*>(pickerModel); model && picked)
        pick = model->takePick();
    else if (auto* browser = qobject_cast<MobileLiveBrowserModel*>(pickerModel); browser && picked)
        pick = browser->takePick();
    answer(std::move(pick));
}

void LivePlayerPickerHost::answer(std::optional<PickedLiveChannel> pick)
{
    if (!m_pending)
        return;
    // Emptied before anyone is told, so a listener that calls present() again finds the host free.
    std::shared_ptr<Answer> pending = std::exchange(m_pending, nullptr);
    m_applyNow = nullptr;
    emit changed();
    pending->finish(std::move(pick), nullptr);
}

} // namespace ostrel
