// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "design_theme.h"

#include "focus/focus_motion.h"

#include "design_context.h"
#include "icon_item.h"

#include <algorithm>

namespace ostrel {

// DesignContext::theme() builds the theme on first use, so the font substitutes are installed at
// that moment.
DesignTheme::DesignTheme(QObject* parent)
    : QObject(parent)
{
    installDesignFontSubstitutes();
}

DesignTheme* DesignTheme::create(QQmlEngine* engine, QJSEngine*)
{
    // The QML singleton is the context's own theme, so QML and C++ read and change the same state.
    DesignTheme* theme = DesignContext::of(engine)->theme();
    // The context owns the theme as its parent; without this mark the QML engine could take it for
    // its own and delete it as well.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void DesignTheme::setSurface(const QString& value)
{
    // Any name other than "mobile" and "tv" becomes "desktop" before the comparison, so an unknown
    // name set on a desktop surface changes nothing and emits no signal.
    QString name = value;
    if (name != u"mobile" && name != u"tv")
        name = QStringLiteral("desktop");
    if (name == m_surfaceName)
        return;
    // Going from desktop to mobile keeps m_theme as it is but still emits surfaceChanged; going to
    // or from tv does both.
    const bool wasTv = m_theme.tvMode;
    m_surfaceName = name;
    // The theme is rebuilt only when the TV flag changes.
    if (wasTv != (name == u"tv"))
        m_theme = buildAppTheme(name == u"tv");
    emit surfaceChanged();
}

void DesignTheme::setReduceMotion(bool value)
{
    if (value == m_reduceMotion)
        return;
    m_reduceMotion = value;
    // The focus layer's animations follow the same setting.
    for (QObject* owner = parent(); owner; owner = owner->parent()) {
        // The usual chain is theme, context, engine. A theme with no engine above it changes only
        // its own flag.
        if (auto* engine = qobject_cast<QQmlEngine*>(owner)) {
            FocusMotion::of(engine)->setReduceMotion(value);
            break;
        }
    }
    // Comes after the focus layer is updated, so listeners find both in step.
    emit reduceMotionChanged();
}

void DesignTheme::setLanguage(const QString& value)
{
    // Only the first two letters count, in either case: "fr-CA" and " FR" are French, "en" and an
    // empty string are not.
    const bool french = value.trimmed().left(2).compare(u"fr", Qt::CaseInsensitive) == 0;
    if (french == m_french)
        return;
    m_french = french;
    emit languageChanged();
}

QColor DesignTheme::toneColor(const QString& tone) const
{
    if (tone == u"invite")
        return m_accentRed;
    if (tone == u"warning")
        return m_amber;
    if (tone == u"error")
        return m_errorRed;
    // Neutral and unknown tones end up here; the two banner functions below fall back to white in
    // the same way.
    return m_white40;
}

QColor DesignTheme::toneBannerFill(const QString& tone) const
{
    // Clears the alpha byte of the ARGB value and sets it to 26 of 255, about 10 %. The amber and
    // red tones give their alpha as a fraction instead.
    if (tone == u"invite")
        return QColor::fromRgba((tokens::brandRed & 0x00FFFFFFu) | (26u << 24));
    if (tone == u"warning")
        return tokens::color(tokens::withAlpha(tokens::amber, 0.14));
    if (tone == u"error")
        return tokens::color(tokens::withAlpha(tokens::errorRed, 0.14));
    return QColor::fromRgba((tokens::white & 0x00FFFFFFu) | (18u << 24));
}

// Matches tones as toneBannerFill() does, with a more opaque alpha for each: invite 51 against 26,
// warning and error 0.33 against 0.14, the rest 23 against 18.
QColor DesignTheme::toneBannerBorder(const QString& tone) const
{
    if (tone == u"invite")
        return QColor::fromRgba((tokens::brandRed & 0x00FFFFFFu) | (51u << 24));
    if (tone == u"warning")
        return tokens::color(tokens::withAlpha(tokens::amber, 0.33));
    if (tone == u"error")
        return tokens::color(tokens::withAlpha(tokens::errorRed, 0.33));
    return QColor::fromRgba((tokens::white & 0x00FFFFFFu) | (23u << 24));
}

// Reduced motion turns every duration into 0, and a negative one counts as 0 too.
int DesignTheme::motionDuration(int milliseconds) const { return m_reduceMotion ? 0 : std::max(0, milliseconds); }

namespace {

CubicCurve curveFromList(const QVariantList& list)
{
    // A list that is too short gives the default curve (0, 0, 1, 1), where x and y are equal and
    // the easing is linear. Entries after the fourth are ignored, so the six numbers of
    // toBezierList() work as well.
    if (list.size() < 4)
        return {};
    return {list[0].toDouble(), list[1].toDouble(), list[2].toDouble(), list[3].toDouble()};
}

} // namespace

double DesignTheme::ease(const QVariantList& curve, double t) const { return curveFromList(curve).transform(t); }

double DesignTheme::easeInterval(const QVariantList& curve, double t, double begin, double end) const
{
    return curveFromList(curve).interval(t, begin, end);
}

// Unknown kinds count as filled. Both border getters go through here, so width and colour belong
// to the same button style.
ButtonKind DesignTheme::buttonKind(const QString& kind) const
{
    if (kind == u"text")
        return ButtonKind::text;
    if (kind == u"outlined")
        return ButtonKind::outlined;
    if (kind == u"icon")
        return ButtonKind::icon;
    return ButtonKind::filled;
}

double DesignTheme::buttonBorderWidth(const QString& kind, bool focused) const
{
    return m_theme.button(buttonKind(kind)).border(focused).width;
}

QColor DesignTheme::buttonBorderColor(const QString& kind, bool focused) const
{
    return m_theme.button(buttonKind(kind)).border(focused).color;
}

QString DesignTheme::brandAsset(const QString& mark, const QString& tone) const
{
    static const QString root = QStringLiteral("qrc:/Ostrel/Design/assets/brand/");
    // Any mark other than "wordmark" is treated as the icon. Tones without artwork of their own
    // fall through to a default: a "mono" wordmark gets the white title, a "dark" icon the
    // coloured one.
    if (mark == u"wordmark") {
        if (tone == u"dark")
            return root + QStringLiteral("title-color.svg");
        if (tone == u"low")
            return root + QStringLiteral("title-white-low.svg");
        return root + QStringLiteral("title-color-white.svg");
    }
    if (tone == u"mono")
        return root + QStringLiteral("icon-mono.svg");
    return root + QStringLiteral("icon-color.svg");
}

QString DesignTheme::icon(const QString& role) const
{
    const QString file = IconItem::fileForRole(role);
    // The prefix turns a resource path such as ":/x.svg" into the URL "qrc:/x.svg". A role without
    // a file stays empty rather than becoming a bare "qrc".
    return file.isEmpty() ? QString() : QStringLiteral("qrc") + file;
}

} // namespace ostrel
