// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Helpers that screens of every feature call with one of their own items as the context.
// A library, not a singleton: a second QML singleton importing the module would be a load cycle.
.pragma library

// The app's presenter over every page; a screen that holds its own presenter uses that one.
let appNoticePresenter = null

function setAppNoticePresenter(presenter) {
    appNoticePresenter = presenter
}

function clearAppNoticePresenter(presenter) {
    if (appNoticePresenter === presenter)
        appNoticePresenter = null
}

function isNoticePresenter(item) {
    return item !== null && item.objectName === "status-notice" && typeof item.show === "function"
}

// The nearest presenter among the context's ancestors and their children, else the app's.
function noticePresenterOf(context) {
    for (let p = context; p; p = p.parent) {
        if (isNoticePresenter(p))
            return p
        const children = p.children || []
        for (let i = 0; i < children.length; ++i) {
            if (isNoticePresenter(children[i]))
                return children[i]
        }
    }
    return appNoticePresenter
}

// A floating notice at the foot of the screen, replacing the one shown: 6 s with an action, 4 s
// without. Nothing happens where no presenter can be found (a screen already torn down).
function showStatusNotice(context, message, actionLabel, action, key) {
    const presenter = noticePresenterOf(context)
    if (!presenter)
        return
    presenter.dismiss()
    presenter.show(message, actionLabel || "", key || "", action || null, context)
}

// True when an ancestor of the context is the TV overlay scope. Read from a binding, the walk
// follows the context's reparenting.
function isInsideTvOverlay(context) {
    for (let p = context ? context.parent : null; p; p = p.parent) {
        if (p.isTvOverlayScope === true)
            return true
    }
    return false
}

// The modal value picker of a settings row. The row gives { title, value, noneLabel, entries:
// [{value, label}], chosen(value) }; `chosen` gets the value picked, the empty one included, and
// is not called when the picker is dismissed.
function openValuePickerSheet(row, context) {
    const component = Qt.createComponent(Qt.resolvedUrl("ValuePickerSheet.qml"))
    if (component.status !== 1) {
        console.warn("value picker:", component.errorString())
        return null
    }
    const sheet = component.createObject(context)
    if (!sheet)
        return null
    let picked = false
    let pickedValue
    sheet.chosen.connect(value => {
        picked = true
        pickedValue = value
    })
    sheet.closed.connect(() => {
        sheet.destroy()
        if (picked && typeof row.chosen === "function")
            row.chosen(pickedValue)
    })
    sheet.present(row)
    return sheet
}

// On the desktop surface the child is held to at most maxWidth (1080 when not given) and placed
// at the centre of its parent's width (its top stays where it is); on mobile and TV it is left
// as it is. Answers the child.
function constrainDesktopWidth(surface, child, maxWidth) {
    if (surface !== "desktop" || !child)
        return child
    const limit = maxWidth === undefined ? 1080 : maxWidth
    child.width = Qt.binding(() => child.parent ? Math.min(limit, child.parent.width) : limit)
    child.x = Qt.binding(() => child.parent ? (child.parent.width - child.width) / 2 : 0)
    return child
}

// The TV focus frame of an account page's control (a button or link of the sign-in, sign-up and
// consent pages). Every focusable control draws its own focus frame, so on TV the control's frame
// is set up as those pages want it: activation runs `action`, an emphasised control takes the
// selected look where it has one, and `initialFocus` asks for the first focus with priority 100
// (0 otherwise). On desktop and mobile the control is answered unchanged.
function tvFocusFrame(control, action, formFactor, emphasised, initialFocus) {
    if (formFactor !== "tv" || !control)
        return control
    if (typeof action === "function")
        (control.clicked || control.activated).connect(action)
    if (emphasised === true && "selected" in control)
        control.selected = true
    control.autofocus = initialFocus === true
    control.isEntryPoint = initialFocus === true
    control.entryPriority = initialFocus === true ? 100 : 0
    return control
}

// A tablet-sized window or larger: its shortest side is 600 or more.
function isWideLayout(width, height) {
    return Math.min(width, height) >= 600
}
