// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// An installation under way or just ended: its phase, and while nothing runs "Remind me later"
// (unless the user has still to finish it) and the next step, or "Retry" after a failure.
NoticeBanner {
    id: banner

    required property var notices

    objectName: "update-banner"
    visible: banner.notices.updateBannerShown
    message: banner.notices.updateBannerText
    busy: banner.notices.updateBannerBusy
    icon: banner.notices.updateBannerFailed ? "icon.warning" : "icon.sync"
    iconColor: banner.notices.updateBannerFailed ? "#FF5247" : Theme.white70

    DesignButton {
        objectName: "update-banner:later"
        visible: !banner.busy && banner.notices.updateRemindLaterShown
        kind: "text"
        text: L10n.text("Remind me later", "Me rappeler plus tard")
        onClicked: banner.notices.dismissUpdateBanner()
    }
    Item { width: 4; height: 1 }
    DesignButton {
        objectName: "update-banner:action"
        visible: !banner.busy
        kind: "filled"
        text: banner.notices.updateActionText
        onClicked: banner.notices.runUpdatePrimaryAction()
    }
}
