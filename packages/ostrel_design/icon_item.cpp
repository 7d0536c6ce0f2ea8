// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "icon_item.h"

#include "design_tokens.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>

namespace ostrel {

// Draws an SVG from the built-in resources, tinted in a single colour. Setting the name resolves
// it to a file and loads a renderer; paint then renders that artwork into a scratch image,
// recolours it there and copies it to the item.
IconItem::IconItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_color(tokens::color(tokens::textPrimary))
{
    setAntialiasing(true);
    setImplicitSize(24, 24);
}

QString IconItem::fileForRole(const QString& role)
{
    QString name = role.startsWith(u"icon.") ? role.mid(5) : role;
    // Role names are letters, digits and dashes; anything else names no icon of ours.
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'.'))
            return {};
    // "icon.arrow.left" has become "arrow.left" by now and looks for arrow-left.svg.
    name.replace(u'.', u'-');
    const QString file = QStringLiteral(":/Ostrel/Design/assets/icons/") + name + QStringLiteral(".svg");
    return QFile::exists(file) ? file : QString();
}

void IconItem::setName(const QString& value)
{
    if (value == m_name)
        return;
    m_name = value;
    const QString file = fileForRole(value);
    // An unknown role drops the old renderer, so paint draws nothing. This comes before the signal
    // because `valid` is notified by it too.
    m_renderer = file.isEmpty() ? nullptr : std::make_unique<QSvgRenderer>(file);
    emit nameChanged();
    update();
}

void IconItem::setColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    emit colorChanged();
    update();
}

void IconItem::paint(QPainter* painter)
{
    if (!valid() || width() <= 0 || height() <= 0)
        return;
    // Draw the artwork's shape, then take its coverage in our colour.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up so a fractional size is fully covered: 25 at ratio 1.25 is 31.25, giving 32
    // pixels.
    QImage image(QSize(qCeil(width() * ratio), qCeil(height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter shape(&image);
        shape.setRenderHint(QPainter::Antialiasing);
        QSizeF size = m_renderer->defaultSize();
        // Artwork of 48 x 24 in a 24 x 24 item becomes 24 x 12 and is centred with 6 above and
        // below.
        size.scale(width(), height(), Qt::KeepAspectRatio);
        m_renderer->render(
            &shape, QRectF((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()));
        // SourceIn keeps the alpha already drawn and replaces the colour, so it must follow the
        // render.
        shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shape.fillRect(QRectF(0, 0, width(), height()), m_color);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), image);
}

} // namespace ostrel
