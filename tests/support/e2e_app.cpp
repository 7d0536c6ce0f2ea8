// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/e2e_app.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace ostrel::test {

namespace {

using namespace std::chrono_literals;

// Also sets how long an item must hold still for `waitSettled`, which compares two polls in a row,
// and in `quit` five of these make one turn of the loop.
constexpr auto kPoll = 100ms;
// A program under the sanitizers starts slowly and quits slowly.
constexpr auto kStartLimit = 90s;
constexpr auto kQuitLimit = 60s;

// The floor of 0 covers a text shorter than asked: 10 lines with 40 wanted start at 0 and come
// back whole, while 100 lines start at 60. A newline at the very end counts as one more, empty
// line.
QString tail(const QString& text, int lines)
{
    const QStringList all = text.split(QLatin1Char('\n'));
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(QLatin1Char('\n'));
}

} // namespace

// Every early return leaves `m_name` empty, which is how a failed start is told: nothing is thrown
// here, and `E2eApp::useDisplay` turns the empty name into a failure.
E2eDisplay::E2eDisplay(QString root, QSize screen)
    : m_root(std::move(root))
{
    QDir().mkpath(m_root);
    QString cookie;
    // Four 32-bit numbers, each padded to 8 hex digits, make a key of always 32 digits. Without
    // the padding a small number such as 0x1f would give "1f" instead of "0000001f" and shorten
    // the key.
    for (int i = 0; i < 4; ++i)
        cookie += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    const auto xauth = [](const QString& file, const QString& display, const QString& key) {
        QProcess tool;
        tool.start(QStringLiteral("xauth"), {QStringLiteral("-q"), QStringLiteral("-f"), file, QStringLiteral("add"),
                                             display, QStringLiteral("."), key});
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    };
    // The server loads every cookie of its file whatever display the entry names.
    const QString serverAuth = m_root + QStringLiteral("/server-auth");
    // The cookie has to be in the file before the server starts with `-auth`. The display number
    // is not known yet, so the entry goes under ":0".
    if (!xauth(serverAuth, QStringLiteral(":0"), cookie))
        return;
    // The server writes the display it took on descriptor 3, here its standard output.
    m_server.setStandardErrorFile(m_root + QStringLiteral("/xvfb.log"));
    // The shell gets the cookie file as $1 and the screen size as $2. Descriptor 3 must be copied
    // from standard output before that goes to /dev/null; the other way round the display number
    // would be lost too. `exec` puts the server in the shell's place, so `terminate` in the
    // destructor reaches the server itself.
    m_server.start(QStringLiteral("sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("exec Xvfb -displayfd 3 -screen 0 \"$2\" -nolisten tcp -auth \"$1\" "
                                   "3>&1 >/dev/null"),
                    QStringLiteral("sh"), serverAuth,
                    QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
    QDeadlineTimer deadline(20s);
    // Waits for a whole line, so that a number is not read half written, and gives up after 20 s
    // or as soon as the server has ended.
    while (!m_server.canReadLine() && !deadline.hasExpired() && m_server.state() != QProcess::NotRunning)
        m_server.waitForReadyRead(200);
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    // The client's file needs the real number, so it can only be written now: "7" read from the
    // server becomes an entry for ":7" with the same cookie.
    if (number.isEmpty() || !xauth(authority(), QLatin1Char(':') + number, cookie))
        return;
    // Set last, so a name that is not empty means the server answered and both cookie files were
    // written.
    m_name = QLatin1Char(':') + number;
}

E2eDisplay::~E2eDisplay()
{
    if (m_server.state() != QProcess::NotRunning) {
        // Asks first and kills only after 5 s, waiting each time so that the process is gone
        // before `m_server` is destroyed.
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

// A value the answer lacks reads as 0, so an item that was not found has an empty rectangle at the
// origin.
QRectF E2eItem::rect() const { return {number("x"), number("y"), number("width"), number("height")}; }

// Only prepares folders and the keyring's password; no process runs until `start`. The password is
// made once, so that later starts with the same home unlock the same keyring.
E2eApp::E2eApp(QString program, QString root, QString screenshots)
    : m_program(std::move(program))
    , m_root(std::move(root))
    , m_screenshots(std::move(screenshots))
    , m_keyringPassword(QString::number(QRandomGenerator::system()->generate64(), 36))
{
    QDir(m_root).mkpath(QStringLiteral("home"));
    QDir(m_root).mkpath(QStringLiteral("logs"));
    QDir(m_root).mkpath(QStringLiteral("runtime"));
    // The runtime folder is for its owner alone, as the XDG rules ask of XDG_RUNTIME_DIR.
    QFile::setPermissions(m_root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(m_screenshots);
    // Clears the pictures of an earlier run. Everything in the folder goes, so it must hold
    // nothing else, and a second `E2eApp` given the same folder would delete the first one's
    // pictures.
    QDir(m_screenshots).removeRecursively();
    QDir().mkpath(m_screenshots);
}

E2eApp::~E2eApp()
{
    // The session bus, the keyring and the program share the group the test started.
    if (running()) {
        ::kill(-pid_t(m_process->processId()), SIGKILL);
        m_process->waitForFinished(10000);
    }
}

// Call it before `start`, which hands the display to the program; `xdotool` uses the new one from
// the next call on. Only the name and the path are kept, so `display` must outlive the program:
// its destructor ends the server.
void E2eApp::useDisplay(const E2eDisplay& display)
{
    if (display.name().isEmpty())
        fail(QStringLiteral("the second X server did not start"));
    m_display = display.name();
    m_authority = display.authority();
}

// False before the first `start` as well, when there is no process object yet.
bool E2eApp::running() const { return m_process && m_process->state() != QProcess::NotRunning; }

qint64 E2eApp::processGroup() const { return running() ? m_process->processId() : 0; }

QString E2eApp::preferencesPath() const
{
    return m_root + QStringLiteral("/home/.local/share/Ostrel/Ostrel/preferences.json");
}

void E2eApp::setPreference(const QString& key, const QJsonValue& value)
{
    if (running())
        fail(QStringLiteral("preferences changed while the program runs"));
    QFile file(preferencesPath());
    QJsonObject all;
    // No file yet is no error: `all` stays empty and the file is made below with this one value.
    if (file.open(QIODevice::ReadOnly))
        all = QJsonDocument::fromJson(file.readAll()).object();
    // The same file object is opened again for writing below, which needs it closed first.
    file.close();
    // The program's own layout: {"format": 1, "values": {"<key>": {"<type>": <value>}}}.
    QJsonObject values = all.value(QStringLiteral("values")).toObject();
    // Anything but a boolean goes under "text": true for a key is stored as {"bool": true}, the
    // string "fr" as {"text": "fr"}. The insert replaces the key's whole entry and leaves the
    // other keys as they were read.
    const QString type = value.isBool() ? QStringLiteral("bool") : QStringLiteral("text");
    values.insert(key, QJsonObject{{type, value}});
    all.insert(QStringLiteral("format"), 1);
    all.insert(QStringLiteral("values"), values);
    QDir().mkpath(QFileInfo(file).path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(all).toJson()) < 0)
        fail(QStringLiteral("the preferences could not be written: ") + file.errorString());
}

void E2eApp::start()
{
    if (running())
        fail(QStringLiteral("started twice"));
    // Counted before the process is made, because the number names its log: the second start
    // writes program-2.log, and `logText` reads the log of the latest start only.
    ++m_starts;
    const QString home = m_root + QStringLiteral("/home");
    const QString logs = m_root + QStringLiteral("/logs");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the XDG folders unset the program falls back to its HOME, which is what
    // `preferencesPath` counts on. WAYLAND_DISPLAY, the bus, the agent and the proxies of the
    // test's own session must not reach the program either.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "WAYLAND_DISPLAY", "GNOME_KEYRING_CONTROL", "SSH_AUTH_SOCK",
                             "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    // `ask` and `start` look for the probe's socket in this folder.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("OSTREL_TEST_RUN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Without a display of its own the program inherits DISPLAY from the test, and `xdotool` does
    // the same, so both stay on one server.
    if (!m_display.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("XAUTHORITY"), m_authority);
    }
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    env.insert(QStringLiteral("LANG"), m_systemLanguage);
    // A language of the test's own shell would win over LANG.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("OSTREL_KEYRING_PASSWORD"), m_keyringPassword);
    // Any report ends the program and lands in the logs folder, where every wait looks. Leaks are
    // not checked at exit: a signed-in run still holds suspended sync and store work then, and the
    // raster scene graph its painted items' textures, which the check would report.
    const QString logPrefix = logs + QStringLiteral("/sanitizer");
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               QStringLiteral("halt_on_error=1:abort_on_error=1:detect_leaks=0:log_path=") + logPrefix);
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("print_suppressions=0:suppressions=") + QString::fromUtf8(OSTREL_LEAK_SUPPRESSIONS));
    // The GL loader unloads Mesa's software driver before the leak check at exit: what the
    // driver's globals still held would then look leaked, from a module no longer known. Loaded
    // from the start, the driver stays until the end. Empty where leaks are not checked.
    env.insert(QStringLiteral("OSTREL_E2E_PRELOAD"), QString::fromUtf8(OSTREL_E2E_GL_DRIVER));
    env.insert(QStringLiteral("UBSAN_OPTIONS"),
               QStringLiteral("halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=") + logPrefix);

    // Replaces the process of an earlier start, which has ended by now: the check at the top makes
    // sure of it.
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(env);
    m_process->setWorkingDirectory(home);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before it executes the command. Everything started below it inherits the
    // group, which `processGroup` reports and the destructor kills.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process->setStandardOutputFile(logs + QStringLiteral("/program-%1.log").arg(m_starts));
    // The keyring daemon stays in the foreground so that it ends with the program; its password
    // goes through the environment to its standard input only.
    static const QString session = QStringLiteral(R"(
printf %s "$OSTREL_KEYRING_PASSWORD" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
unset OSTREL_KEYRING_PASSWORD
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus     org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ]; then echo "the keyring did not start" >&2; break; fi
  sleep 0.1
done
preload=$OSTREL_E2E_PRELOAD
unset OSTREL_E2E_PRELOAD
status=0
LD_PRELOAD="$preload" "$@" || status=$?
kill $keyring 2>/dev/null
wait $keyring 2>/dev/null
exit $status
)");
    // The second "sh" is the script's $0 and the program its "$@". The script tries for about 10 s
    // (100 times 0.1 s) to see the keyring on the bus, then goes on without it. It exits with the
    // program's own status, so `exitCode` speaks of the program; one ended by SIGABRT shows as
    // 134, the shell's 128 plus 6.
    m_process->start(
        QStringLiteral("dbus-run-session"),
        {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), session, QStringLiteral("sh"), m_program});
    if (!m_process->waitForStarted(10000))
        fail(QStringLiteral("the program did not start: ") + m_process->errorString());
    const QString socket = m_root + QStringLiteral("/runtime/ostrel-test-probe");
    // The socket file alone is not enough, as one may be left from an earlier start. Then `ask`
    // returns an error object, "shown" reads as false and the wait goes on.
    waitUntil(
        QStringLiteral("the program's window answers"),
        [&] { return QFileInfo::exists(socket) && window().value(QStringLiteral("shown")).toBool(); }, kStartLimit);
}

void E2eApp::quit()
{
    const QJsonObject frame = window();
    // The window's own close button, top right of the title strip.
    click(QStringLiteral("window:close"));
    QDeadlineTimer deadline(kQuitLimit);
    // The dialog may come late or not at all, so each turn looks for it and then waits up to 500
    // ms for the end. Once the probe is gone, `item` yields an error object that reads as not
    // shown.
    while (running() && !deadline.hasExpired()) {
        if (item(QStringLiteral("quit-dialog:quit")).shown())
            click(QStringLiteral("quit-dialog:quit"));
        m_process->waitForFinished(int(kPoll.count()) * 5);
    }
    if (running())
        fail(QStringLiteral("the program did not end after its window was closed"));
    // Looked at before the exit status: a report also ends the program badly, and its text says
    // far more than a number.
    const QString reports = sanitizerReports();
    if (!reports.isEmpty())
        fail(QStringLiteral("a sanitizer reported at quit:\n") + reports);
    if (m_process->exitStatus() != QProcess::NormalExit || m_process->exitCode() != 0)
        fail(QStringLiteral("the program ended with status %1 at quit").arg(m_process->exitCode()));
    (void)frame;
}

// Empty when the log cannot be opened, as before the first start, so `fail` can use it at any
// time.
QString E2eApp::logText() const
{
    QFile file(m_root + QStringLiteral("/logs/program-%1.log").arg(m_starts));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString E2eApp::sanitizerReports() const
{
    QString out;
    const QDir logs(m_root + QStringLiteral("/logs"));
    // The sanitizers add the process id to the prefix, hence the pattern. The files are not split
    // by start: a report of an earlier run in this folder still counts after the next one.
    for (const QString& name : logs.entryList({QStringLiteral("sanitizer*")}, QDir::Files, QDir::Name)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out += QString::fromUtf8(file.readAll()).left(20000);
    }
    const QString log = logText();
    for (const QLatin1String mark : {QLatin1String("runtime error:"), QLatin1String("ERROR: AddressSanitizer"),
                                     QLatin1String("ERROR: LeakSanitizer")}) {
        // Takes the first place of each mark, from 200 characters before it and 6000 at the most.
        // A mark at 50 starts the cut at 0.
        const qsizetype at = log.indexOf(mark);
        if (at >= 0)
            out += log.mid(std::max<qsizetype>(0, at - 200), 6000);
    }
    return out;
}

// Passes before the first `start`, when there is no process. After that, a program that has ended
// fails it whatever its status, so the waits and key presses built on it need a new `start` after
// `quit`.
void E2eApp::checkHealthy() const
{
    QString reports = sanitizerReports();
    if (!reports.isEmpty()) {
        // The report is still being written while the program runs (its stack comes last); the
        // program ends itself once the report is whole.
        if (m_process && running())
            m_process->waitForFinished(30000);
        reports = sanitizerReports();
        fail(QStringLiteral("a sanitizer reported:\n") + reports);
    }
    if (m_process && !running())
        fail(QStringLiteral("the program ended (status %1)").arg(m_process->exitCode()));
}

void E2eApp::fail(const QString& what) const
{
    QString message = what;
    // The screen at the moment of failure, unless the program is what failed.
    if (!m_failing && running()) {
        // Gathering the screen asks the probe, and `ask` itself calls `fail` when the program is
        // stuck. The flag stops that circle: while it is set, `ask` returns an error object
        // instead and the message is still sent with what is known.
        m_failing = true;
        try {
            QStringList shown = texts();
            if (shown.size() > 60)
                shown = shown.mid(0, 60);
            message += QStringLiteral("\nThe screen shows: ") + shown.join(QStringLiteral(" | "));
            const E2eItem focused = focus();
            message += QStringLiteral("\nThe keys go to: ") + focused.name() + QStringLiteral(" (") +
                       focused.json.value(QStringLiteral("type")).toString() + QStringLiteral(") under ") +
                       focused.json.value(QStringLiteral("above")).toVariant().toStringList().join(QLatin1Char('/'));
            // `screenshot` counts its pictures and so is not const, hence the cast. It gives back
            // a note instead of throwing when there is no picture.
            message += QStringLiteral("\nPicture: ") + const_cast<E2eApp*>(this)->screenshot(QStringLiteral("failed"));
        } catch (const E2eFailure&) {
        }
        m_failing = false;
    }
    message += QStringLiteral("\nThe program wrote (last lines):\n") + tail(logText(), 40);
    throw E2eFailure(message.toStdString());
}

// One connection for each question, with one line of JSON each way. A probe that is away or closes
// gives an object with only "error", whose missing fields read as false, 0 or empty; only a
// silence of 15 s on an open connection fails the step.
QJsonObject E2eApp::ask(const QJsonObject& request) const
{
    QLocalSocket socket;
    socket.connectToServer(m_root + QStringLiteral("/runtime/ostrel-test-probe"));
    if (!socket.waitForConnected(2000))
        return {{QStringLiteral("error"), QStringLiteral("probe away: ") + socket.errorString()}};
    // Compact JSON holds no raw line break, so the newline marks the end of the request.
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    QByteArray line;
    QDeadlineTimer deadline(15s);
    // A program whose screen thread is stuck does not answer: that is a stuck screen.
    while (!line.endsWith('\n')) {
        if (deadline.hasExpired()) {
            if (!m_failing)
                fail(QStringLiteral("the program's screen does not answer (stuck for 15 s)"));
            return {{QStringLiteral("error"), QStringLiteral("no answer")}};
        }
        // Bytes are taken before the state is looked at, so an answer that came just before the
        // connection closed is still read.
        if (socket.bytesAvailable() || socket.waitForReadyRead(200))
            line += socket.readAll();
        else if (socket.state() != QLocalSocket::ConnectedState)
            return {{QStringLiteral("error"), QStringLiteral("probe closed")}};
    }
    return QJsonDocument::fromJson(line).object();
}

E2eItem E2eApp::item(const QString& objectName) const
{
    return {ask({{QStringLiteral("op"), QStringLiteral("item")}, {QStringLiteral("name"), objectName}})};
}

E2eItem E2eApp::itemWithText(const QString& text) const
{
    return {ask({{QStringLiteral("op"), QStringLiteral("text")}, {QStringLiteral("text"), text}})};
}

QList<E2eItem> E2eApp::items(const QString& prefix) const
{
    QList<E2eItem> out;
    const QJsonArray all = ask({{QStringLiteral("op"), QStringLiteral("items")}, {QStringLiteral("prefix"), prefix}})
                               .value(QStringLiteral("items"))
                               .toArray();
    for (const QJsonValue& one : all)
        out.append({one.toObject()});
    return out;
}

QStringList E2eApp::texts() const
{
    return ask({{QStringLiteral("op"), QStringLiteral("texts")}})
        .value(QStringLiteral("texts"))
        .toVariant()
        .toStringList();
}

E2eItem E2eApp::focus() const { return {ask({{QStringLiteral("op"), QStringLiteral("focus")}})}; }

QJsonObject E2eApp::window() const { return ask({{QStringLiteral("op"), QStringLiteral("window")}}); }

// `done` is tried before the deadline is checked, so it runs at least once even with a limit of 0.
// The limit is not exact: a `done` that asks the probe can itself take up to 15 s. Health comes
// first, so a dead program is reported as such and not as a step that got stuck.
void E2eApp::waitUntil(const QString& what, const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QDeadlineTimer deadline(limit);
    while (true) {
        checkHealthy();
        if (done())
            return;
        if (deadline.hasExpired())
            fail(QStringLiteral("stuck: %1 did not happen in %2 s").arg(what).arg(limit.count() / 1000.0));
        QThread::msleep(kPoll.count());
    }
}

E2eItem E2eApp::waitShown(const QString& objectName, std::chrono::milliseconds limit)
{
    // Filled by the last poll, so the caller gets the very answer that ended the wait and not a
    // later one.
    E2eItem found;
    waitUntil(
        QStringLiteral("\"%1\" shown").arg(objectName),
        [&] {
            found = item(objectName);
            return found.shown();
        },
        limit);
    return found;
}

E2eItem E2eApp::waitText(const QString& text, std::chrono::milliseconds limit)
{
    E2eItem found;
    waitUntil(
        QStringLiteral("the text \"%1\" shown").arg(text),
        [&] {
            found = itemWithText(text);
            return found.shown();
        },
        limit);
    return found;
}

void E2eApp::waitGone(const QString& objectName, std::chrono::milliseconds limit)
{
    waitUntil(
        QStringLiteral("\"%1\" gone").arg(objectName), [&] { return !item(objectName).shown(); }, limit);
}

// Throws through `fail` when the tool is missing, takes over 10 s or returns an error, so callers
// need no check.
void E2eApp::xdotool(const QStringList& arguments) const
{
    QProcess tool;
    if (!m_display.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("XAUTHORITY"), m_authority);
        tool.setProcessEnvironment(env);
    }
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        fail(QStringLiteral("xdotool %1 failed: %2")
                 .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(tool.readAllStandardError())));
}

void E2eApp::moveTo(QPointF point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(qRound(point.x())), QString::number(qRound(point.y()))});
}

void E2eApp::clickAt(QPointF point)
{
    // Checked first, because the pointer cannot leave the screen and the click would land on
    // something else. If the probe does not answer, the size reads as 0 and no point passes.
    if (!onScreen(point))
        fail(QStringLiteral("a click off the screen, at %1, %2").arg(point.x()).arg(point.y()));
    moveTo(point);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void E2eApp::longPressAt(QPointF point)
{
    if (!onScreen(point))
        fail(QStringLiteral("a press off the screen, at %1, %2").arg(point.x()).arg(point.y()));
    moveTo(point);
    // Press, pause and release go in one call, so the hold is 1.2 s and does not grow by the start
    // of a second process.
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("1.2"),
             QStringLiteral("mouseup"), QStringLiteral("1")});
}

void E2eApp::drag(QPointF from, QPointF to)
{
    if (!onScreen(from) || !onScreen(to))
        fail(QStringLiteral("a drag off the screen, from %1, %2 to %3, %4")
                 .arg(from.x())
                 .arg(from.y())
                 .arg(to.x())
                 .arg(to.y()));
    moveTo(from);
    QStringList steps{QStringLiteral("mousedown"), QStringLiteral("1")};
    // Small steps at a finger's pace, so flicks and drag handlers see a move, not a jump.
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        // Without `double` the division would give 0 until the last step. From x 0 to 120 the
        // stops are 10, 20 and so on, and the twelfth is exactly `to`; with 0.02 s before each the
        // way takes about 0.24 s.
        const QPointF at = from + (to - from) * (double(i) / kSteps);
        steps << QStringLiteral("sleep") << QStringLiteral("0.02") << QStringLiteral("mousemove")
              << QString::number(qRound(at.x())) << QString::number(qRound(at.y()));
    }
    // The pointer rests for 0.15 s before the button is let go, so the release does not come in
    // the middle of the move.
    steps << QStringLiteral("sleep") << QStringLiteral("0.15") << QStringLiteral("mouseup") << QStringLiteral("1");
    xdotool(steps);
}

E2eItem E2eApp::waitSettled(const QString& objectName, std::chrono::milliseconds limit)
{
    // Pages and panels slide in: a click lands where the item comes to rest.
    E2eItem last;
    waitUntil(
        QStringLiteral("\"%1\" shown at rest").arg(objectName),
        [&] {
            const E2eItem now = item(objectName);
            // Two polls in a row must give the same rectangle. `last` starts empty and not shown,
            // so the first poll never passes. `onScreen` asks the probe again and stands last, to
            // be reached only once the item rests.
            const bool rest = now.shown() && last.shown() && now.rect() == last.rect() && onScreen(now.rect().center());
            last = now;
            return rest;
        },
        limit);
    return last;
}

bool E2eApp::onScreen(QPointF point) const
{
    // The right and bottom edges are outside: on a screen 1920 wide, x 1919 passes and 1920 does
    // not.
    const QJsonObject frame = window();
    return point.x() >= 0 && point.y() >= 0 && point.x() < frame.value(QStringLiteral("screenWidth")).toDouble() &&
           point.y() < frame.value(QStringLiteral("screenHeight")).toDouble();
}

void E2eApp::click(const QString& objectName)
{
    const E2eItem target = waitSettled(objectName);
    clickAt(target.rect().center());
}

void E2eApp::clickText(const QString& text)
{
    // Waits twice, each with its own limit: first for the text to appear, then for it to come to
    // rest. Whether its middle is on the screen is left to `clickAt`.
    waitText(text);
    E2eItem target;
    waitUntil(QStringLiteral("the text \"%1\" at rest").arg(text), [&] {
        const E2eItem now = itemWithText(text);
        const bool rest = now.shown() && target.shown() && now.rect() == target.rect();
        target = now;
        return rest;
    });
    clickAt(target.rect().center());
}

void E2eApp::key(const QString& keys)
{
    checkHealthy();
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
}

void E2eApp::holdKey(const QString& key, const QString& shows)
{
    checkHealthy();
    xdotool({QStringLiteral("keydown"), key});
    // The key must come up on failure too: the X server would otherwise keep it down, and it would
    // act on whatever the test does next.
    try {
        waitShown(shows);
    } catch (...) {
        xdotool({QStringLiteral("keyup"), key});
        throw;
    }
    xdotool({QStringLiteral("keyup"), key});
}

void E2eApp::pressUntilFocused(const QString& keys, const QString& name)
{
    const auto focused = [&] { return focus().name(); };
    // No key is sent when the item already has the focus. A press that moves nothing still counts
    // as one of the 16.
    for (int i = 0; i < 16 && focused() != name; ++i) {
        const QString before = focused();
        key(keys);
        QElapsedTimer wait;
        wait.start();
        // The focus may follow late. Pressing again before it moved would overshoot the item, so
        // this waits for a change, for a second at the most.
        while (focused() == before && wait.elapsed() < 1000)
            QThread::msleep(50);
    }
    waitUntil(QStringLiteral("%1 takes the focus").arg(name), [&] { return focused() == name; });
}

void E2eApp::type(const QString& text)
{
    checkHealthy();
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

void E2eApp::wheel(const QString& objectName, int notches)
{
    const E2eItem target = waitSettled(objectName);
    moveTo(target.rect().center());
    // X sends wheel turns as clicks, button 4 for up and 5 for down: 3 notches become three clicks
    // of button 5, -2 two clicks of button 4.
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(std::abs(notches)),
             QStringLiteral("--delay"), QStringLiteral("30"), notches > 0 ? QStringLiteral("5") : QStringLiteral("4")});
}

QString E2eApp::screenshot(const QString& step)
{
    const QJsonObject answer = ask({{QStringLiteral("op"), QStringLiteral("grab")}});
    const QByteArray png = QByteArray::fromBase64(answer.value(QStringLiteral("png")).toString().toLatin1());
    // The count goes up even if no picture comes, so a number is never used twice: the third call
    // for "login" names 03-login.png.
    const QString path = m_screenshots + QStringLiteral("/%1-%2.png").arg(++m_shots, 2, 10, QLatin1Char('0')).arg(step);
    QFile file(path);
    // A missing picture does not fail the step. The returned text then is a note in brackets with
    // the probe's error and not a path, which `fail` puts into its message as it is.
    if (png.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
        return QStringLiteral("(none: ") + answer.value(QStringLiteral("error")).toString() + u')';
    return path;
}

} // namespace ostrel::test
