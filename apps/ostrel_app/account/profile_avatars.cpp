// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/profile_avatars.h"

#include <QHash>

namespace ostrel {

namespace {

// Maps stored avatar keys and profile names to a fixed list of presets, and describes the look of
// each. The palette table is the source: every palette yields five presets, in table order, whose
// ids start with the palette's name. A key is first normalised, which trims it and translates
// older keys, then searched among the ids; one that matches none is hashed to a position in the
// list. The same key therefore gives the same preset on every run, as long as table order, list
// size and hash stay as they are.
struct Palette {
    const char* name;
    std::array<QRgb, 5> colours;
};

// midnight and signal are this app's own: deep blues and violets, and bright signal tones.
constexpr std::array<Palette, 6> kPalettes{{
    {"ember", {0xFFD90416, 0xFFEF1B2D, 0xFFF26A1B, 0xFFF9A03F, 0xFF301014}},
    {"ocean", {0xFF00B4D8, 0xFF0077B6, 0xFF90E0EF, 0xFFCAF0F8, 0xFF03045E}},
    {"mint", {0xFF0FA3B1, 0xFFB5E2FA, 0xFFF9F7F3, 0xFFEDDEA4, 0xFFF7A072}},
    {"sunset", {0xFFFFB703, 0xFFFB8500, 0xFFFF6B35, 0xFFE63946, 0xFF5F0F40}},
    {"midnight", {0xFF0B132B, 0xFF1C2541, 0xFF3A506B, 0xFF5BC0BE, 0xFF6F2DBD}},
    {"signal", {0xFF00F5D4, 0xFFFEE440, 0xFFF15BB5, 0xFF9B5DE5, 0xFF00BBF9}},
}};

// Each value must be the id of an existing preset; otherwise the translated key would match
// nothing and be placed by its hash.
const QHash<QString, QString>& legacyKeys()
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("profile_red"), QStringLiteral("ember_01")},
        {QStringLiteral("profile_blue"), QStringLiteral("ocean_01")},
        {QStringLiteral("profile_green"), QStringLiteral("mint_01")},
        {QStringLiteral("profile_gold"), QStringLiteral("sunset_01")},
        {QStringLiteral("profile_pink"), QStringLiteral("sunset_02")},
        {QStringLiteral("profile_night"), QStringLiteral("midnight_01")},
        {QStringLiteral("profile_flame"), QStringLiteral("signal_01")},
        {QString::fromUtf8("\xF0\x9F\xA6\x81"), QStringLiteral("sunset_01")}, // lion
        {QString::fromUtf8("\xF0\x9F\xA6\x8A"), QStringLiteral("ember_02")}, // fox
        {QString::fromUtf8("\xF0\x9F\x90\xBC"), QStringLiteral("mint_01")}, // panda
        {QString::fromUtf8("\xF0\x9F\x90\xAF"), QStringLiteral("ember_01")}, // tiger
        {QString::fromUtf8("\xF0\x9F\xA6\x84"), QStringLiteral("sunset_02")}, // unicorn
        {QString::fromUtf8("\xF0\x9F\x90\x99"), QStringLiteral("midnight_02")}, // octopus
        {QString::fromUtf8("\xF0\x9F\x94\xA5"), QStringLiteral("signal_01")}, // fire
        {QString::fromUtf8("\xE2\x9A\xA1"), QStringLiteral("ocean_01")}, // lightning
        {QString::fromUtf8("\xF0\x9F\x8C\x99"), QStringLiteral("midnight_01")}, // moon
        {QString::fromUtf8("\xF0\x9F\x8E\xAF"), QStringLiteral("signal_02")}, // target
    };
    return keys;
}

} // namespace

const QList<AvatarPreset>& avatarPresets()
{
    // Built once on first use and never changed, so the references that presetForAvatarKey returns
    // into it stay valid.
    static const QList<AvatarPreset> presets = [] {
        QList<AvatarPreset> list;
        for (const Palette& palette : kPalettes) {
            const QString name = QString::fromLatin1(palette.name);
            const QString label = name.left(1).toUpper() + name.mid(1);
            // The "_0" prefix relies on the style being a single digit. For "ember" and 2 the id
            // is "ember_02" and the label "Ember 02".
            for (int n = 1; n <= 5; ++n)
                list.append(AvatarPreset{name + QStringLiteral("_0") + QString::number(n),
                                         label + QStringLiteral(" 0") + QString::number(n), name, n});
        }
        return list;
    }();
    return presets;
}

std::array<QColor, 5> avatarPalette(const QString& name)
{
    // An unknown name keeps this first entry, so the caller gets a full set of colours in any
    // case.
    const Palette* found = &kPalettes[0];
    for (const Palette& palette : kPalettes) {
        if (name == QLatin1String(palette.name))
            found = &palette;
    }
    std::array<QColor, 5> colours;
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = QColor::fromRgba(found->colours[i]);
    return colours;
}

QString normaliseAvatarKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    // The second argument is the default: a key that is not in the table comes back trimmed but
    // otherwise unchanged.
    return legacyKeys().value(trimmed, trimmed);
}

quint32 avatarKeyHash(const QString& text)
{
    quint32 hash = 0x811C9DC5u;
    for (const QChar unit : text) {
        // Works on UTF-16 units, so a character outside the basic plane adds two steps. The
        // unsigned product wraps modulo 2^32, which is well defined.
        hash = (hash ^ unit.unicode()) * 16777619u;
        // Clearing the top bit inside the loop affects the following steps too, so masking only
        // the final value would give other hashes. An empty text skips the loop and returns the
        // starting value.
        hash &= 0x7FFFFFFFu;
    }
    return hash;
}

QString defaultAvatarForName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return avatarPresets().first().id;
    // 30 is 6 palettes times 5 styles and must follow the table: with fewer presets the index
    // could run past the end, with more the later ones would never be chosen. A remainder of 26
    // gives "signal_02".
    return avatarPresets().at(qsizetype(avatarKeyHash(trimmed) % 30u)).id;
}

const AvatarPreset& presetForAvatarKey(const QString& key)
{
    const QString normalised = normaliseAvatarKey(key);
    // Ids win over the hash, so a valid key is never moved to another preset.
    for (const AvatarPreset& preset : avatarPresets()) {
        if (preset.id == normalised)
            return preset;
    }
    return avatarPresets().at(qsizetype(avatarKeyHash(normalised) % 30u));
}

QStringList AvatarKeys::presetIds() const
{
    QStringList ids;
    for (const AvatarPreset& preset : avatarPresets())
        ids.append(preset.id);
    return ids;
}

QVariantMap AvatarKeys::look(const QString& key) const
{
    const AvatarPreset& preset = presetForAvatarKey(key);
    QVariantList colours;
    for (const QColor& colour : avatarPalette(preset.palette))
        colours.append(colour.name(QColor::HexArgb));
    // The seed comes from the key and not from the preset found, so two unknown keys that land on
    // the same preset can still differ in seed and hash.
    QString seed = normaliseAvatarKey(key);
    if (seed.isEmpty())
        seed = QStringLiteral("profile");
    // The hash of this non-empty seed has at most 31 bits, which a double holds exactly.
    return QVariantMap{{QStringLiteral("style"), preset.style >= 1 && preset.style <= 4 ? preset.style : 5},
                       {QStringLiteral("colors"), colours},
                       {QStringLiteral("seed"), seed},
                       {QStringLiteral("hash"), double(avatarKeyHash(seed))}};
}

} // namespace ostrel
