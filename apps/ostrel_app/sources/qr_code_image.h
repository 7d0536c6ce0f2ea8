// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// The QR code of a text, its version chosen by the length (error correction M): one bit per
// module, row by row; empty when the text cannot be encoded (too long, or empty).
struct QrModules {
    int size = 0;
    QByteArray dark; // size * size, 1 for a dark module

    bool isEmpty() const { return size == 0; }
    bool at(int x, int y) const { return dark.at(y * size + x) != 0; }
};
QrModules encodeQrText(const QString& text);

// Draws the QR code of `text` as square black modules on white, inside `padding`, scaled to
// the item's square edge. A phone reads it from the screen.
class QrCodeImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY paddingChanged)
    // Modules per side of the drawn code (0 when nothing could be encoded).
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)

public:
    explicit QrCodeImage(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);
    int moduleCount() const { return m_modules.size; }

    void paint(QPainter* painter) override;

signals:
    void textChanged();
    void paddingChanged();

private:
    QString m_text;
    qreal m_padding = 0;
    QrModules m_modules;
};

} // namespace ostrel
