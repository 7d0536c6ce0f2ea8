// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#ifndef Q_MOC_RUN
#include "live/live_actions.h"
#endif

namespace ostrel {

// One opening of the player's channel picker, handed to its sheet: where it opens, and the pick
// it closes with. On desktop a pick plays at once and the picker stays open.
class LivePlayerPickerSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the picker host")
    Q_PROPERTY(QString initialGroup READ initialGroup CONSTANT)
    Q_PROPERTY(QString currentChannelId READ currentChannelId CONSTANT)

public:
#ifndef Q_MOC_RUN
    LivePlayerPickerSession(LivePickerOpening opening, std::function<QCoro::Task<bool>(PickedLiveChannel)> applyNow,
                            QObject* parent = nullptr);
#endif

    QString initialGroup() const { return m_opening.groupKey; }
    QString currentChannelId() const { return m_opening.currentChannelId; }

    // The picker's model once it is shown: picks play at once when the player asked so.
    Q_INVOKABLE void attachPicker(QObject* pickerModel);
    // The picker closed, with the pick its model holds or without.
    Q_INVOKABLE void finish(QObject* pickerModel, bool picked);

#ifndef Q_MOC_RUN
    std::optional<PickedLiveChannel> takePick() { return std::exchange(m_pick, std::nullopt); }
#endif

private:
#ifndef Q_MOC_RUN
    LivePickerOpening m_opening;
    std::function<QCoro::Task<bool>(PickedLiveChannel)> m_applyNow;
    std::optional<PickedLiveChannel> m_pick;
#endif
};

// Presents the channel picker a player asks for as the app's modal sheet, above everything (the
// player's route included): answers the pick, or none when it is closed. On mobile the live
// browser stands in for the picker.
class LivePlayerPickerHost : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString surface MEMBER m_surface NOTIFY surfaceChanged)

public:
    explicit LivePlayerPickerHost(QObject* parent = nullptr);
    ~LivePlayerPickerHost() override;

#ifndef Q_MOC_RUN
    QCoro::Task<std::optional<PickedLiveChannel>> present(LivePickerOpening opening,
                                                          std::function<QCoro::Task<bool>(PickedLiveChannel)> applyNow);
#endif

signals:
    void surfaceChanged();

protected:
    void bind() override;

private:
    QString m_surface = QStringLiteral("desktop");
};

} // namespace ostrel
