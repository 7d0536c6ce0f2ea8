// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/qr_code_image.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace ostrel {

// Turns a text into a grid of QR modules and paints it. Setting the text encodes it at once and
// keeps the grid, so a new size or padding only repaints from the stored modules. An empty grid
// stands for a text that could not be encoded, and paint() then leaves just the white fill.
QrModules encodeQrText(const QString& text)
{
    QrModules modules;
    if (text.isEmpty())
        return modules;
    const QByteArray bytes = text.toUtf8();
    // Version 0: the encoder picks the smallest that holds the text.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    // The encoder returns null on failure, for example when the text is too long; the caller gets
    // the empty grid.
    if (!code || code->width <= 0)
        return modules;
    modules.size = code->width;
    modules.dark.resize(qsizetype(code->width) * code->width);
    // The library keeps the colour in the lowest bit of each byte, 1 for dark; the higher bits
    // describe the module's role and are masked off.
    for (int i = 0; i < code->width * code->width; ++i)
        modules.dark[i] = char(code->data[i] & 1);
    return modules;
}

QrCodeImage::QrCodeImage(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setFillColor(Qt::white);
}

void QrCodeImage::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Encoded before textChanged(), which also announces moduleCount.
    m_modules = encodeQrText(text);
    emit textChanged();
    update();
}

void QrCodeImage::setPadding(qreal padding)
{
    if (qFuzzyCompare(padding, m_padding))
        return;
    m_padding = padding;
    emit paddingChanged();
    update();
}

void QrCodeImage::paint(QPainter* painter)
{
    if (m_modules.isEmpty())
        return;
    // An item of 200 by 240 with padding 10 leaves an edge of 180, so 25 modules are 7.2 wide
    // each. The square starts at the top left padding and is not centred.
    const qreal edge = std::min(width(), height()) - 2 * m_padding;
    if (edge <= 0)
        return;
    const qreal module = edge / m_modules.size;
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    for (int y = 0; y < m_modules.size; ++y) {
        for (int x = 0; x < m_modules.size; ++x) {
            if (!m_modules.at(x, y))
                continue;
            // Neighbouring modules overlap by the rounding so no hairline shows between them.
            const qreal left = m_padding + x * module;
            const qreal top = m_padding + y * module;
            // The intersection keeps the overlap of the last row and column out of the padding.
            painter->drawRect(
                QRectF(left, top, module + 0.5, module + 0.5).intersected(QRectF(m_padding, m_padding, edge, edge)));
        }
    }
}

} // namespace ostrel
