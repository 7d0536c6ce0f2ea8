// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Text helpers for QML (`DesignText`): the fitting of text_fitting.h, the version label of
// this build and the clipboard.

#include <QFont>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace ostrel {

class DesignText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DesignText(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // {text, shortened, singleLine, elide}
    Q_INVOKABLE QVariantMap fitStatusText(const QString& text, const QFont& font, double width, int maxLines) const;
    // {text, elideEnd}
    Q_INVOKABLE QVariantMap fitMiddleEllipsis(const QString& text, const QFont& font, double width) const;
    Q_INVOKABLE double balancedWidth(const QString& text, const QFont& font, double width) const;
    Q_INVOKABLE QString groupedCount(double value) const;
    Q_INVOKABLE int lineCount(const QString& text, const QFont& font, double width) const;
    Q_INVOKABLE double textWidth(const QString& text, const QFont& font) const;

    // "v1.2.3", or "v1.2.3 (45)" with a build number.
    Q_INVOKABLE QString versionLabel() const;
    static QString versionLabel(const QString& versionName, const QString& buildNumber);
    Q_INVOKABLE void copyToClipboard(const QString& text) const;
};

} // namespace ostrel
