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

#include <functional>
#include <optional>

namespace ostrel {

namespace {

constexpr qint64 kLongestRequest = 64 * 1024;

// Properties a test may read besides the geometry and the text: state, never content.
const char* const kReadableProperties[] = {"checked",  "currentIndex",  "count",   "contentX",
                                           "contentY", "contentHeight", "opacity", "enabled",
                                           "playing",  "paused",        "state",   "z"};

// Whether anything of the item or of its children can show; a container without a size still
// shows its children.
bool mayShow(const QQuickItem* item)
{
    if (!item->isVisible())
        return false;
    qreal opacity = 1;
    for (const QQuickItem* at = item; at; at = at->parentItem())
        opacity *= at->opacity();
    return opacity > 0.01;
}

bool isShown(const QQuickItem* item) { return mayShow(item) && item->width() > 0 && item->height() > 0; }

// A password field's text stays in the program; its shown text is dots anyway.
bool hidesItsText(const QQuickItem* item)
{
    const QVariant echo = item->property("echoMode");
    return echo.isValid() && echo.toInt() != 0;
}

std::optional<QString> textOf(const QQuickItem* item)
{
    if (hidesItsText(item))
        return std::nullopt;
    const QVariant text = item->property("text");
    if (!text.isValid() || text.typeId() != QMetaType::QString)
        return std::nullopt;
    return text.toString();
}

void eachItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& visit)
{
    if (!root || !visit(root))
        return;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children)
        eachItem(child, visit);
}

} // namespace

TestProbe::TestProbe(QQuickWindow& window, QObject* parent)
    : QObject(parent)
    , m_window(&window)
{
}

TestProbe::~TestProbe() = default;

QString TestProbe::defaultSocketPath()
{
    // Qt checks the runtime folder is the user's own and closed to others.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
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
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        logWarning(lcHost(), QStringLiteral("test probe not listening: ") + m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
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
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine(kLongestRequest);
            QJsonParseError error;
            const QJsonDocument request = QJsonDocument::fromJson(line, &error);
            QJsonObject reply = request.isObject() ? answer(request.object())
                                                   : QJsonObject{{QStringLiteral("error"), error.errorString()}};
            socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
        }
        if (socket->bytesAvailable() > kLongestRequest)
            socket->disconnectFromServer();
    });
}

QJsonObject TestProbe::describe(QQuickItem* item) const
{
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
    if (const auto text = textOf(item))
        out.insert(QStringLiteral("text"), *text);
    for (const char* name : kReadableProperties) {
        const QVariant value = item->property(name);
        if (!value.isValid())
            continue;
        const QJsonValue json = QJsonValue::fromVariant(value);
        if (json.isBool() || json.isDouble() || json.isString())
            out.insert(QString::fromLatin1(name), json);
    }
    return out;
}

QJsonObject TestProbe::answer(const QJsonObject& request) const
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
            const bool matches = byName ? item->objectName() == wanted : textOf(item) == wanted;
            if (matches) {
                if (!any)
                    any = item;
                if (isShown(item))
                    shown = item;
            }
            return true;
        });
        if (QQuickItem* item = shown ? shown : any)
            return describe(item);
        return {{QStringLiteral("found"), false}};
    }
    if (op == u"items") {
        const QString prefix = request.value(QStringLiteral("prefix")).toString();
        QJsonArray items;
        eachItem(root, [&](QQuickItem* item) {
            if (!mayShow(item))
                return false;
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
        for (QQuickItem* at = item->parentItem(); at; at = at->parentItem())
            if (!at->objectName().isEmpty())
                above.append(at->objectName());
        out.insert(QStringLiteral("above"), above);
        return out;
    }
    if (op == u"window") {
        const QRect frame = m_window->geometry();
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
        if (image.isNull() || !image.save(&buffer, "PNG"))
            return {{QStringLiteral("error"), QStringLiteral("the window could not be grabbed")}};
        return {{QStringLiteral("png"), QString::fromLatin1(buffer.data().toBase64())}};
    }
    return {{QStringLiteral("error"), QStringLiteral("unknown op")}};
}

} // namespace ostrel
