// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Profiles carry no picture: an avatar key names one of 30 presets (a palette of five colours
// and a drawing style), and the key seeds the drawing. Older keys map onto presets; any other
// text still gets a stable preset through a hash.

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace ostrel {

struct AvatarPreset {
    QString id; // "ember_01"
    QString label; // "Ember 01"
    QString palette; // "ember"
    int style = 1; // 1..5
};

// The 30 presets in their fixed order.
const QList<AvatarPreset>& avatarPresets();
// Five colours of a palette; the first palette ("ember") for an unknown name.
std::array<QColor, 5> avatarPalette(const QString& name);

// The trimmed key, with a legacy key ("profile_red", "🦊", ...) replaced by its preset.
QString normaliseAvatarKey(const QString& key);
// 32-bit FNV-1a over the UTF-16 units, masked to 31 bits after every step; 2166136261 for "".
quint32 avatarKeyHash(const QString& text);
// "ember_01" for an empty name, else the preset at the hash of the trimmed name.
QString defaultAvatarForName(const QString& name);
const AvatarPreset& presetForAvatarKey(const QString& key);

// The same rules for the screens.
class AvatarKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList presetIds READ presetIds CONSTANT)

public:
    using QObject::QObject;
    QStringList presetIds() const;
    Q_INVOKABLE QString normalise(const QString& key) const { return normaliseAvatarKey(key); }
    Q_INVOKABLE QString defaultForName(const QString& name) const { return defaultAvatarForName(name); }
    Q_INVOKABLE QString label(const QString& key) const { return presetForAvatarKey(key).label; }
    // {style, colors: five "#AARRGGBB", seed: the normalised key or "profile", hash: of the seed}.
    Q_INVOKABLE QVariantMap look(const QString& key) const;
};

} // namespace ostrel
