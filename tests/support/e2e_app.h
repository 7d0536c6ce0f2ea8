// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace ostrel::test {

// A step the program did not reach: its message says which, what the screen showed and what
// the program wrote.
struct E2eFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An X server of its own for a second program beside the one of the test's display: input and
// windows of the two never mix. Only this user's programs may connect (a cookie of its own).
class E2eDisplay {
public:
    // `root`: a private folder for the cookies and the server's log; `screen`: its size, a
    // phone's for the walks of the phone layout (the program's window fills it).
    explicit E2eDisplay(QString root, QSize screen = QSize(1920, 1080));
    ~E2eDisplay();
    E2eDisplay(const E2eDisplay&) = delete;
    E2eDisplay& operator=(const E2eDisplay&) = delete;

    // ":<n>", or empty when the server did not start.
    QString name() const { return m_name; }
    QString authority() const { return m_root + QStringLiteral("/client-auth"); }

private:
    QString m_root;
    QString m_name;
    QProcess m_server;
};

// An item of the screen as the program's test probe describes it.
struct E2eItem {
    QJsonObject json;

    bool found() const { return json.value(QStringLiteral("found")).toBool(); }
    bool shown() const { return json.value(QStringLiteral("shown")).toBool(); }
    QString text() const { return json.value(QStringLiteral("text")).toString(); }
    QString name() const { return json.value(QStringLiteral("name")).toString(); }
    bool activeFocus() const { return json.value(QStringLiteral("activeFocus")).toBool(); }
    double number(const char* key) const { return json.value(QLatin1String(key)).toDouble(); }
    QRectF rect() const;
};

// The real program, started under the X server of the test (DISPLAY) with a home of its own,
// its own session bus and an unlocked keyring of its own, on test-run settings. Input goes to it
// as real X events (xdotool over XTEST); what it shows is read through its test probe. Every wait
// fails with a clear message when the screen does not get there, when the program ends, or when a
// sanitizer reports.
class E2eApp {
public:
    // `root`: a private folder for the home, the runtime folder and the logs;
    // `screenshots`: where each step's picture goes.
    E2eApp(QString program, QString root, QString screenshots);
    ~E2eApp();

    // Runs the program, and sends its input, on `display` instead of the test's own.
    void useDisplay(const E2eDisplay& display);

    void start();
    // Quits as a user does (Ctrl+Q, then the quit dialog if one asks) and checks that it ended well.
    void quit();
    bool running() const;
    // The process group of the program and the session it runs in (its bus and keyring), for
    // the benchmarks that read its CPU time and memory.
    qint64 processGroup() const;

    // The system's language the next start reads ("fr_FR.UTF-8"); C.UTF-8 until set.
    void setSystemLanguage(const QString& locale) { m_systemLanguage = locale; }

    // Reads or changes a value of the program's preferences while it is not running.
    void setPreference(const QString& key, const QJsonValue& value);

    QJsonObject ask(const QJsonObject& request) const;
    E2eItem item(const QString& objectName) const;
    E2eItem itemWithText(const QString& text) const;
    // Every shown item whose name starts with `prefix`, in the order of the screen's tree.
    QList<E2eItem> items(const QString& prefix) const;
    QStringList texts() const;
    E2eItem focus() const;
    QJsonObject window() const;

    // Waits for what the screen shows; each throws E2eFailure after `limit`.
    E2eItem waitShown(const QString& objectName, std::chrono::milliseconds limit = kStepLimit);
    E2eItem waitText(const QString& text, std::chrono::milliseconds limit = kStepLimit);
    // Shown, on the screen and no longer moving.
    E2eItem waitSettled(const QString& objectName, std::chrono::milliseconds limit = kStepLimit);
    void waitGone(const QString& objectName, std::chrono::milliseconds limit = kStepLimit);
    void waitUntil(const QString& what, const std::function<bool()>& done,
                   std::chrono::milliseconds limit = kStepLimit);

    // Real input.
    void click(const QString& objectName);
    void clickText(const QString& text);
    void clickAt(QPointF point);
    // The button held down a second, as a long press on a touch screen.
    void longPressAt(QPointF point);
    void moveTo(QPointF point);
    // A finger pressed at `from`, moved to `to` in steps, then lifted: a swipe or a sheet's drag.
    void drag(QPointF from, QPointF to);
    void key(const QString& keys); // xdotool key names: "Down", "Return", "ctrl+q"
    // One key held down, as a long press of a remote's button, until the item named `shows` is
    // shown: a busy program may see the press late, and a release before its hold time is a tap.
    void holdKey(const QString& key, const QString& shows);
    // Presses `keys` (each time once the focus has moved, or after a second) until the item named
    // `name` has the focus, 16 presses at the most; fails when it never gets it.
    void pressUntilFocused(const QString& keys, const QString& name);
    void type(const QString& text);
    // Wheel notches over an item: positive scrolls the content down.
    void wheel(const QString& objectName, int notches);

    // The window as it shows now, as <screenshots>/<NN>-<step>.png; returns the path.
    QString screenshot(const QString& step);
    // Fails the step if the program ended or a sanitizer spoke.
    void checkHealthy() const;

    QString logText() const;
    static constexpr std::chrono::milliseconds kStepLimit{30000};

private:
    void xdotool(const QStringList& arguments) const;
    [[noreturn]] void fail(const QString& what) const;
    QString sanitizerReports() const;
    QString preferencesPath() const;
    bool onScreen(QPointF point) const;

    QString m_program;
    QString m_root;
    QString m_screenshots;
    QString m_keyringPassword;
    QString m_display;
    QString m_authority;
    QString m_systemLanguage = QStringLiteral("C.UTF-8");
    std::unique_ptr<QProcess> m_process;
    int m_starts = 0;
    int m_shots = 0;
    mutable bool m_failing = false;
};

} // namespace ostrel::test
