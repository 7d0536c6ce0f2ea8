#pragma once

#include "state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#ifndef Q_MOC_RUN
#include "launcher/live_actions.h"
#include "playback/pending_answer.h"
#endif

namespace ostrel {

// Presents the channel picker a player asks for, above everything (the player's route
// included): answers the pick, or none when it is closed. On desktop a pick plays at once and
// the picker stays open.
class LivePlayerPickerHost : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString initialGroup READ initialGroup NOTIFY changed)
    Q_PROPERTY(QString currentChannelId READ currentChannelId NOTIFY changed)

public:
    explicit LivePlayerPickerHost(QObject* parent = nullptr);
    ~LivePlayerPickerHost() override;

    bool isOpen() const { return m_pending != nullptr; }
    QString initialGroup() const { return m_opening.groupKey; }
    QString currentChannelId() const { return m_opening.currentChannelId; }

    // The picker's model once it is shown: picks play at once when the player asked so.
    Q_INVOKABLE void attachPicker(QObject* pickerModel);
    // The picker closed, with the pick its model holds or without.
    Q_INVOKABLE void finish(QObject* pickerModel, bool picked);

#ifndef Q_MOC_RUN
    QCoro::Task<std::optional<PickedLiveChannel>> present(LivePickerOpening opening,
                                                          std::function<QCoro::Task<bool>(PickedLiveChannel)> applyNow);
#endif

signals:
    void changed();

protected:
    void bind() override;

private:
#ifndef Q_MOC_RUN
    using Answer = PendingAnswer<std::optional<PickedLiveChannel>>;
    void answer(std::optional<PickedLiveChannel> pick);

    LivePickerOpening m_opening;
    std::function<QCoro::Task<bool>(PickedLiveChannel)> m_applyNow;
    std::shared_ptr<Answer> m_pending;
#endif
};

} // namespace ostrel
