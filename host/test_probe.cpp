// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "test_probe.h"

#include "host_log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>

#include <QMetaProperty>

#include <ctime>
#include <functional>
#include <optional>

namespace ostrel {

namespace {

// Answers questions about the window's items over a local socket, one JSON object per line each
// way. A request goes from serve to answer, which walks the item tree and replies at once. Watches
// work over time instead: answer stores them, a timer looks for items that do not exist yet, and
// the slots add timestamped entries to m_changes until a "changes" request collects them. Password
// text is held back wherever text is read, and other values pass only as booleans, numbers or
// strings.
constexpr qint64 kLongestRequest = 64 * 1024;

// Properties a test may read besides the geometry and the text: state, never content.
const char* const kReadableProperties[] = {"checked",  "currentIndex",  "count",   "contentX",
                                           "contentY", "contentHeight", "opacity", "enabled",
                                           "playing",  "paused",        "state",   "z"};

// Properties a watch may follow to their end besides those: the frames a video item drew and
// whether a player waits for its picture, whether the search field's suggestions are on their way.
const char* const kWatchableProperties[] = {"text", "framesDrawn", "buffering", "loading", "suggestionsLoading"};

constexpr int kLookForMs = 5;

double monotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds both become milliseconds: 12 s and 500,000,000 ns give 12,500. A
    // monotonic clock does not jump when the system time is set, so differences between two stamps
    // stay meaningful.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

bool watchable(const QString& property)
{
    for (const char* name : kReadableProperties)
        if (property == QLatin1String(name))
            return true;
    for (const char* name : kWatchableProperties)
        if (property == QLatin1String(name))
            return true;
    return false;
}

// Whether anything of the item or of its children can show; a container without a size still
// shows its children.
bool mayShow(const QQuickItem* item)
{
    // isVisible() already takes hidden parents into account, but opacity does not, hence the walk
    // below.
    if (!item->isVisible())
        return false;
    qreal opacity = 1;
    // Opacity multiplies down the tree: an item at 0.5 inside a parent at 0.01 ends at 0.005 and
    // counts as hidden.
    for (const QQuickItem* at = item; at; at = at->parentItem())
        opacity *= at->opacity();
    return opacity > 0.01;
}

bool isShown(const QQuickItem* item) { return mayShow(item) && item->width() > 0 && item->height() > 0; }

// A password field's text stays in the program; its shown text is dots anyway.
bool hidesItsText(const QObject* item)
{
    const QVariant echo = item->property("echoMode");
    // Echo mode 0 is Qt Quick's normal, readable echo. An item without the property gives an
    // invalid value and hides nothing.
    return echo.isValid() && echo.toInt() != 0;
}

std::optional<QString> textOf(const QQuickItem* item)
{
    if (hidesItsText(item))
        return std::nullopt;
    const QVariant text = item->property("text");
    // The type check matters because an item may use "text" for something other than a string;
    // such an item counts as having no text.
    if (!text.isValid() || text.typeId() != QMetaType::QString)
        return std::nullopt;
    return text.toString();
}

void eachItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& visit)
{
    // Parents are visited before their children. A visitor that answers false skips that item's
    // subtree only, and its siblings are still visited.
    if (!root || !visit(root))
        return;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children)
        eachItem(child, visit);
}

// The first shown item named `name`, else the first of that name.
QQuickItem* findNamed(QQuickItem* root, const QString& name)
{
    QQuickItem* shown = nullptr;
    QQuickItem* any = nullptr;
    eachItem(root, [&](QQuickItem* item) {
        // After a shown match each further visit answers false at once, so the rest of the walk
        // goes no deeper.
        if (shown)
            return false;
        if (item->objectName() == name) {
            // Only the first match is kept as the fallback, for when no item of that name is
            // shown.
            if (!any)
                any = item;
            if (isShown(item))
                shown = item;
        }
        return true;
    });
    return shown ? shown : any;
}

QJsonValue readableValue(const QObject* object, const QString& property)
{
    const QJsonValue json = QJsonValue::fromVariant(object->property(property.toUtf8().constData()));
    // Objects, lists and missing properties become null, so a caller always gets a plain value.
    return json.isBool() || json.isDouble() || json.isString() ? json : QJsonValue();
}

} // namespace

TestProbe::TestProbe(QQuickWindow& window, QObject* parent)
    : QObject(parent)
    , m_window(&window)
{
    m_lookFor.setInterval(kLookForMs);
    // The timer is only set up here. A "watch" request starts it and "unwatch" stops it, so a
    // probe without watches does no periodic work.
    connect(&m_lookFor, &QTimer::timeout, this, &TestProbe::resolveWatches);
}

TestProbe::~TestProbe() = default;

QString TestProbe::defaultSocketPath()
{
    // Qt checks the runtime folder is the user's own and closed to others.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // An empty path makes listen refuse, so there is no fallback to a shared folder.
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/ostrel-test-probe");
}

bool TestProbe::listen(const QString& path)
{
    if (path.isEmpty()) {
        logWarning(lcHost(), QStringLiteral("test probe: no private runtime folder"));
        return false;
    }
    // A second call replaces the server of the first.
    delete m_server;
    m_server = new QLocalServer(this);
    // Must be set before listen(), which creates the socket with these access rights: the same
    // user only.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A run that crashed can leave its socket file behind, and listen() would then fail because
    // the address is in use.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        logWarning(lcHost(), QStringLiteral("test probe not listening: ") + m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

QString TestProbe::socketPath() const { return m_server ? m_server->fullServerName() : QString(); }

void TestProbe::serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        // One readyRead may bring several requests or just part of one. Only complete lines are
        // taken; a partial line stays buffered until its newline arrives.
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine(kLongestRequest);
            QJsonParseError error;
            const QJsonDocument request = QJsonDocument::fromJson(line, &error);
            QJsonObject reply = request.isObject() ? answer(request.object())
                                                   : QJsonObject{{QStringLiteral("error"), error.errorString()}};
            // Compact JSON has no line breaks of its own, so the newline marks the end of the
            // reply.
            socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
        }
        // What is left here has no newline yet. Past 65,536 bytes the client is cut off, so an
        // endless line cannot go on filling the buffer.
        if (socket->bytesAvailable() > kLongestRequest)
            socket->disconnectFromServer();
    });
}

QJsonObject TestProbe::describe(QQuickItem* item) const
{
    // The origin is in screen coordinates, while width and height below are the item's own and
    // leave out any scaling by its parents.
    const QPointF origin = item->mapToGlobal(QPointF(0, 0));
    QJsonObject out{{QStringLiteral("found"), true},
                    {QStringLiteral("name"), item->objectName()},
                    {QStringLiteral("type"), QString::fromLatin1(item->metaObject()->className())},
                    {QStringLiteral("shown"), isShown(item)},
                    {QStringLiteral("x"), origin.x()},
                    {QStringLiteral("y"), origin.y()},
                    {QStringLiteral("width"), item->width()},
                    {QStringLiteral("height"), item->height()},
                    {QStringLiteral("activeFocus"), item->hasActiveFocus()}};
    // The key is left out, not sent empty, when the item has no text or hides it.
    if (const auto text = textOf(item))
        out.insert(QStringLiteral("text"), *text);
    for (const char* name : kReadableProperties) {
        const QVariant value = item->property(name);
        // Most items have only some of these properties; the missing ones are skipped.
        if (!value.isValid())
            continue;
        const QJsonValue json = QJsonValue::fromVariant(value);
        if (json.isBool() || json.isDouble() || json.isString())
            out.insert(QString::fromLatin1(name), json);
    }
    return out;
}

QJsonObject TestProbe::answer(const QJsonObject& request)
{
    if (!m_window)
        return {{QStringLiteral("error"), QStringLiteral("no window")}};
    const QString op = request.value(QStringLiteral("op")).toString();
    QQuickItem* root = m_window->contentItem();

    if (op == u"item" || op == u"text") {
        const bool byName = op == u"item";
        const QString wanted = request.value(byName ? QStringLiteral("name") : QStringLiteral("text")).toString();
        QQuickItem* shown = nullptr;
        QQuickItem* any = nullptr;
        eachItem(root, [&](QQuickItem* item) {
            if (shown)
                return false;
            // An item without readable text yields nullopt, which equals no string, so a password
            // field can never be found by its text.
            const bool matches = byName ? item->objectName() == wanted : textOf(item) == wanted;
            if (matches) {
                if (!any)
                    any = item;
                if (isShown(item))
                    shown = item;
            }
            return true;
        });
        // A hidden match is still described, with "shown" false, so a test can tell hidden from
        // absent.
        if (QQuickItem* item = shown ? shown : any)
            return describe(item);
        return {{QStringLiteral("found"), false}};
    }
    if (op == u"items") {
        const QString prefix = request.value(QStringLiteral("prefix")).toString();
        QJsonArray items;
        eachItem(root, [&](QQuickItem* item) {
            // A hidden item ends its branch. A visible one without a size is left out of the list
            // below, but its children are still visited.
            if (!mayShow(item))
                return false;
            // An empty or missing prefix lists nothing rather than the whole tree.
            if (!prefix.isEmpty() && isShown(item) && item->objectName().startsWith(prefix))
                items.append(describe(item));
            return true;
        });
        return {{QStringLiteral("items"), items}};
    }
    if (op == u"texts") {
        QJsonArray texts;
        eachItem(root, [&](QQuickItem* item) {
            if (!mayShow(item))
                return false;
            if (const auto text = textOf(item); isShown(item) && text && !text->isEmpty())
                texts.append(*text);
            return true;
        });
        return {{QStringLiteral("texts"), texts}};
    }
    if (op == u"focus") {
        QQuickItem* item = m_window->activeFocusItem();
        if (!item)
            return {{QStringLiteral("found"), false}};
        QJsonObject out = describe(item);
        QJsonArray above;
        // Names run from the nearest parent outwards, and unnamed items are passed over.
        for (QQuickItem* at = item->parentItem(); at; at = at->parentItem())
            if (!at->objectName().isEmpty())
                above.append(at->objectName());
        out.insert(QStringLiteral("above"), above);
        return out;
    }
    if (op == u"window") {
        const QRect frame = m_window->geometry();
        // Without a screen the empty rectangle reports a width and height of 0.
        const QRect screen = m_window->screen() ? m_window->screen()->geometry() : QRect();
        const Qt::WindowStates states = m_window->windowStates();
        return {{QStringLiteral("x"), frame.x()},
                {QStringLiteral("y"), frame.y()},
                {QStringLiteral("width"), frame.width()},
                {QStringLiteral("height"), frame.height()},
                {QStringLiteral("screenWidth"), screen.width()},
                {QStringLiteral("screenHeight"), screen.height()},
                {QStringLiteral("shown"), m_window->isVisible()},
                {QStringLiteral("active"), m_window->isActive()},
                {QStringLiteral("fullScreen"), states.testFlag(Qt::WindowFullScreen)},
                {QStringLiteral("maximised"), states.testFlag(Qt::WindowMaximized)},
                {QStringLiteral("minimised"), states.testFlag(Qt::WindowMinimized)}};
    }
    if (op == u"grab") {
        const QImage image = m_window->grabWindow();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Covers both failures: no picture was taken, or it could not be encoded as PNG.
        if (image.isNull() || !image.save(&buffer, "PNG"))
            return {{QStringLiteral("error"), QStringLiteral("the window could not be grabbed")}};
        return {{QStringLiteral("png"), QString::fromLatin1(buffer.data().toBase64())}};
    }
    if (op == u"watch") {
        Watch watch{request.value(QStringLiteral("name")).toString(),
                    request.value(QStringLiteral("path")).toString().split(QLatin1Char('.'), Qt::SkipEmptyParts),
                    request.value(QStringLiteral("signal")).toString(),
                    {},
                    {}};
        // A name is required. Without a signal the path must end in an allowed property, so
        // "player.playing" passes on its last part; with a signal the path may be empty, meaning
        // the item itself.
        if (watch.name.isEmpty() || (watch.signal.isEmpty() && (watch.path.isEmpty() || !watchable(watch.path.last()))))
            return {{QStringLiteral("error"), QStringLiteral("not a watchable property")}};
        // Stored before it is resolved, since resolve writes the target and the connection into
        // the entry it is given.
        m_watches.push_back(std::move(watch));
        // Tried at once so that an item already there is noted without waiting for the timer. A
        // failure is no error: the timer tries again.
        resolve(m_watches.back());
        m_lookFor.start();
        return {{QStringLiteral("watching"), true}};
    }
    if (op == u"changes") {
        // "now" comes from the same clock as each change's "at", so the reader can tell how long
        // ago a change happened. Collecting empties the list, so each change is handed over once.
        QJsonObject out{{QStringLiteral("changes"), m_changes}, {QStringLiteral("now"), monotonicMs()}};
        m_changes = QJsonArray();
        return out;
    }
    if (op == u"unwatch") {
        // Disconnected before the list is cleared, because the handles needed for it are stored in
        // the entries.
        for (const Watch& watch : m_watches)
            disconnect(watch.connection);
        m_watches.clear();
        m_changes = QJsonArray();
        m_lookFor.stop();
        return {{QStringLiteral("watching"), false}};
    }
    return {{QStringLiteral("error"), QStringLiteral("unknown op")}};
}

void TestProbe::note(const Watch& watch, const QJsonObject& what)
{
    // Works on a copy of the caller's facts and adds which watch they belong to and when they were
    // noted.
    QJsonObject change = what;
    change.insert(QStringLiteral("name"), watch.name);
    change.insert(QStringLiteral("path"), watch.path.join(QLatin1Char('.')));
    if (!watch.signal.isEmpty())
        change.insert(QStringLiteral("signal"), watch.signal);
    change.insert(QStringLiteral("at"), monotonicMs());
    m_changes.append(change);
}

bool TestProbe::resolve(Watch& watch)
{
    if (!m_window)
        return false;
    QObject* object = findNamed(m_window->contentItem(), watch.name);
    // For a property the last part is the property itself: "player.playing" takes one step, to
    // player. For a signal every part is a step, so "player" also takes one.
    const qsizetype steps = watch.signal.isEmpty() ? watch.path.size() - 1 : watch.path.size();
    // A step that is missing or holds no object gives null, which ends the loop and leaves the
    // watch for a later try.
    for (qsizetype i = 0; object && i < steps; ++i)
        object = object->property(watch.path.at(i).toUtf8().constData()).value<QObject*>();
    if (!object)
        return false;
    if (!watch.signal.isEmpty()) {
        // A signal that says something happened, or carries one flag: state, never content.
        const QMetaObject* meta = object->metaObject();
        // The loop covers inherited methods as well. Overloads with other arguments are passed
        // over, so a later one of the same name can still match.
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal || method.name() != watch.signal.toUtf8())
                continue;
            const bool flag = method.parameterCount() == 1 && method.parameterType(0) == QMetaType::Bool;
            if (method.parameterCount() != 0 && !flag)
                continue;
            watch.target = object;
            // The signal is known only by its index at run time, so it is joined by index to the
            // slot whose parameters fit.
            watch.connection = QMetaObject::connect(
                object, i, this, metaObject()->indexOfSlot(flag ? "watchedFlag(bool)" : "watchedSignal()"));
            note(watch, {{QStringLiteral("appeared"), true}});
            return true;
        }
        return false;
    }
    const QString& last = watch.path.last();
    const int index = object->metaObject()->indexOfProperty(last.toUtf8().constData());
    // Without a notify signal there would be nothing to connect to, and a password field's text
    // must not be followed either.
    if (index < 0 || !object->metaObject()->property(index).hasNotifySignal() ||
        (last == u"text" && hidesItsText(object)))
        return false;
    watch.target = object;
    // The slot takes no parameters, so it fits a notify signal with any arguments; the value is
    // read from the object afterwards.
    watch.connection = QMetaObject::connect(object, object->metaObject()->property(index).notifySignalIndex(), this,
                                            metaObject()->indexOfSlot("watchedChanged()"));
    // The starting value goes into the first entry, so a test knows what later changes started
    // from.
    note(watch, {{QStringLiteral("appeared"), true}, {QStringLiteral("value"), readableValue(object, last)}});
    return true;
}

void TestProbe::resolveWatches()
{
    for (Watch& watch : m_watches) {
        // A watch that has its target is left alone, which keeps the timer from connecting it
        // again on every tick.
        if (watch.target)
            continue;
        if (watch.connection) {
            // What it watched is gone: a new one may come (the next player, the next page).
            disconnect(watch.connection);
            watch.connection = {};
            note(watch, {{QStringLiteral("gone"), true}});
        }
        resolve(watch);
    }
}

// A signal without arguments is noted with a null value.
void TestProbe::watchedSignal() { noteSignal(QJsonValue()); }

void TestProbe::watchedFlag(bool value) { noteSignal(value); }

void TestProbe::noteSignal(const QJsonValue& value)
{
    // sender() and senderSignalIndex() hold only while a slot runs for a signal. The two slots
    // call this directly, so both still apply here.
    QObject* from = sender();
    const QByteArray name = from->metaObject()->method(senderSignalIndex()).name();
    for (const Watch& watch : m_watches)
        if (watch.target == from && watch.signal.toUtf8() == name)
            note(watch, {{QStringLiteral("value"), value}});
}

void TestProbe::watchedChanged()
{
    QObject* from = sender();
    const int signal = senderSignalIndex();
    for (const Watch& watch : m_watches) {
        if (watch.target != from || !watch.signal.isEmpty())
            continue;
        const int index = from->metaObject()->indexOfProperty(watch.path.last().toUtf8().constData());
        // Every property watch shares this slot, so the notify index tells them apart: when
        // contentX changes, a watch on contentY of the same item is not noted.
        if (index >= 0 && from->metaObject()->property(index).notifySignalIndex() == signal)
            note(watch, {{QStringLiteral("value"), readableValue(from, watch.path.last())}});
    }
}

} // namespace ostrel
