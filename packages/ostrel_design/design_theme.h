// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The theme as QML sees it (`Theme`): the tokens, the text roles of the current form factor,
// the reduce-motion setting and the motion helpers. One per engine, owned by its DesignContext;
// the app root sets `surface` from the detected form factor and `reduceMotion` from the desktop's
// request to turn animations off.

#include "app_theme.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace ostrel {

// Gives QML one object to bind its design values to. Colours, radii, durations and curves are
// copied out of the tokens at construction and stay fixed. Whatever depends on the form factor is
// read through m_theme at each call, so replacing m_theme changes the tints, text roles, tv and
// textScale together. Those properties share the surfaceChanged signal, which has to follow such a
// replacement or bindings keep their old values. Reduce-motion and language are separate flags
// with signals of their own.
class DesignTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    // Form factor: "mobile", "desktop" or "tv"; anything else counts as desktop.
    Q_PROPERTY(QString surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(bool tv READ tv NOTIFY surfaceChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(double textScale READ textScale NOTIFY surfaceChanged)
    // The app language the design layer's own texts follow: "en" or "fr" (anything else is
    // English). The app root keeps it equal to the app language.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool french READ french NOTIFY languageChanged)

    // Colours.
    Q_PROPERTY(QColor brandRed MEMBER m_brandRed CONSTANT)
    Q_PROPERTY(QColor accentRed MEMBER m_accentRed CONSTANT)
    Q_PROPERTY(QColor loaderRed MEMBER m_loaderRed CONSTANT)
    Q_PROPERTY(QColor errorRed MEMBER m_errorRed CONSTANT)
    Q_PROPERTY(QColor amber MEMBER m_amber CONSTANT)
    Q_PROPERTY(QColor successGreen MEMBER m_successGreen CONSTANT)
    Q_PROPERTY(QColor backdrop MEMBER m_backdrop CONSTANT)
    Q_PROPERTY(QColor surfaceDeep MEMBER m_surfaceDeep CONSTANT)
    Q_PROPERTY(QColor surfaceField MEMBER m_surfaceField CONSTANT)
    Q_PROPERTY(QColor surfaceColor MEMBER m_surface CONSTANT)
    Q_PROPERTY(QColor surfaceAlt MEMBER m_surfaceAlt CONSTANT)
    Q_PROPERTY(QColor glowDark MEMBER m_glowDark CONSTANT)
    Q_PROPERTY(QColor textPrimary MEMBER m_textPrimary CONSTANT)
    Q_PROPERTY(QColor schemeError MEMBER m_schemeError CONSTANT)
    Q_PROPERTY(QColor white70 MEMBER m_white70 CONSTANT)
    Q_PROPERTY(QColor white40 MEMBER m_white40 CONSTANT)
    Q_PROPERTY(QColor white20 MEMBER m_white20 CONSTANT)
    Q_PROPERTY(QColor white18 MEMBER m_white18 CONSTANT)
    Q_PROPERTY(QColor white12 MEMBER m_white12 CONSTANT)
    Q_PROPERTY(QColor white10 MEMBER m_white10 CONSTANT)
    Q_PROPERTY(QColor white08 MEMBER m_white08 CONSTANT)
    Q_PROPERTY(QColor white04 MEMBER m_white04 CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER m_scrim CONSTANT)

    // Scheme, tints and component styles of the current form factor.
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor focusTint READ focusTint NOTIFY surfaceChanged)
    Q_PROPERTY(QColor highlightTint READ highlightTint NOTIFY surfaceChanged)
    Q_PROPERTY(QColor hoverTint READ hoverTint NOTIFY surfaceChanged)
    Q_PROPERTY(QColor noticeBackground READ noticeBackground CONSTANT)
    Q_PROPERTY(QColor panelBackground READ panelBackground CONSTANT)
    Q_PROPERTY(QColor sheetBackground READ sheetBackground CONSTANT)
    Q_PROPERTY(QColor sheetHandle READ sheetHandle CONSTANT)

    // Text roles (sizes already scaled for the form factor).
    Q_PROPERTY(ostrel::TextStyle display1 READ display1 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle display2 READ display2 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle display3 READ display3 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle headline1 READ headline1 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle headline2 READ headline2 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle headline3 READ headline3 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle title1 READ title1 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle title2 READ title2 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle title3 READ title3 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle body1 READ body1 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle body2 READ body2 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle body3 READ body3 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle label1 READ label1 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle label2 READ label2 NOTIFY surfaceChanged)
    Q_PROPERTY(ostrel::TextStyle label3 READ label3 NOTIFY surfaceChanged)

    // Radii and paddings.
    Q_PROPERTY(double radiusPill MEMBER m_radiusPill CONSTANT)
    Q_PROPERTY(double radiusStateCard MEMBER m_radiusStateCard CONSTANT)
    Q_PROPERTY(double radiusPanel MEMBER m_radiusPanel CONSTANT)
    Q_PROPERTY(double radiusGroup MEMBER m_radiusGroup CONSTANT)
    Q_PROPERTY(double radiusInput MEMBER m_radiusInput CONSTANT)
    Q_PROPERTY(double radiusChip MEMBER m_radiusChip CONSTANT)
    Q_PROPERTY(double radiusSmall MEMBER m_radiusSmall CONSTANT)
    Q_PROPERTY(double paddingInput MEMBER m_paddingInput CONSTANT)

    // Durations in milliseconds, before motionDuration.
    Q_PROPERTY(int durationImageFade MEMBER m_durationImageFade CONSTANT)
    Q_PROPERTY(int durationFocus MEMBER m_durationFocus CONSTANT)
    Q_PROPERTY(int durationOverlayIn MEMBER m_durationOverlayIn CONSTANT)
    Q_PROPERTY(int durationInk MEMBER m_durationInk CONSTANT)
    Q_PROPERTY(int durationOverlayOut MEMBER m_durationOverlayOut CONSTANT)
    Q_PROPERTY(int durationSwitch MEMBER m_durationSwitch CONSTANT)
    Q_PROPERTY(int durationTooltipWait MEMBER m_durationTooltipWait CONSTANT)
    Q_PROPERTY(int durationSpinner MEMBER m_durationSpinner CONSTANT)
    Q_PROPERTY(int durationLoader MEMBER m_durationLoader CONSTANT)
    Q_PROPERTY(int durationShimmer MEMBER m_durationShimmer CONSTANT)
    Q_PROPERTY(int durationAmbient MEMBER m_durationAmbient CONSTANT)

    // Curves as an animation's easing.bezierCurve list.
    Q_PROPERTY(QVariantList curveEnter MEMBER m_curveEnter CONSTANT)
    Q_PROPERTY(QVariantList curveLeave MEMBER m_curveLeave CONSTANT)
    Q_PROPERTY(QVariantList curveEaseIn MEMBER m_curveEaseIn CONSTANT)
    Q_PROPERTY(QVariantList curveEaseOut MEMBER m_curveEaseOut CONSTANT)
    Q_PROPERTY(QVariantList curveEmphasized MEMBER m_curveEmphasized CONSTANT)

public:
    // Made by the engine's DesignContext; QML reaches it through create().
    explicit DesignTheme(QObject* parent);

    // The engine's instance, from its DesignContext.
    static DesignTheme* create(QQmlEngine* engine, QJSEngine*);

    // The name is held apart from m_theme, so the two have to change together: tv(), the tints and
    // the text sizes come from the built theme and take no notice of this string.
    QString surface() const { return m_surfaceName; }
    // One surfaceChanged covers this property, tv, textScale, the three tints and the fifteen text
    // roles, so a change of form factor re-evaluates bindings to all of them.
    void setSurface(const QString& value);
    // Answers from the theme in use, not by comparing the surface name, so it agrees with the
    // tints and text roles even where the name is an unknown one.
    bool tv() const { return m_theme.tvMode; }
    bool reduceMotion() const { return m_reduceMotion; }
    // The duration properties are CONSTANT and keep their values when this changes; the setting
    // takes effect where a duration passes through motionDuration().
    void setReduceMotion(bool value);
    double textScale() const { return m_theme.textScale; }
    // Derived from the flag, so one of these two strings is read back whatever string was handed
    // to setLanguage().
    QString language() const { return m_french ? QStringLiteral("fr") : QStringLiteral("en"); }
    void setLanguage(const QString& value);
    bool french() const { return m_french; }
    // A reference into this object: it must not outlive the theme, and its contents change under
    // the holder when m_theme is replaced. C++ code that caches a value from it has to listen to
    // surfaceChanged.
    const AppTheme& appTheme() const { return m_theme; }

    // Read from m_theme yet declared CONSTANT, so QML does not listen for changes. This relies on
    // the scheme being the same for all form factors; a colour that comes to differ needs
    // surfaceChanged as its notifier, as the tints have.
    QColor primary() const { return m_theme.scheme.primary; }
    QColor onPrimary() const { return m_theme.scheme.onPrimary; }
    // The three tints may differ between form factors, so unlike the scheme colours they notify
    // through surfaceChanged.
    QColor focusTint() const { return m_theme.tints.focus; }
    QColor highlightTint() const { return m_theme.tints.highlight; }
    QColor hoverTint() const { return m_theme.tints.hover; }
    // The notice, panel and sheet colours follow the same rule as primary(): they are CONSTANT to
    // QML and have to stay equal across form factors.
    QColor noticeBackground() const { return m_theme.notice.background; }
    QColor panelBackground() const { return m_theme.panel.background; }
    QColor sheetBackground() const { return m_theme.sheet.background; }
    QColor sheetHandle() const { return m_theme.sheet.handle; }

    // The role getters return a style by value, looked up in m_theme at each call. A QML binding
    // to one field of a style therefore holds a copy and is refreshed by surfaceChanged. A new
    // role needs an enumerator and a table row in the tokens as well as a property and a getter
    // here.
    TextStyle display1() const { return m_theme.role(tokens::TextRole::display1); }
    TextStyle display2() const { return m_theme.role(tokens::TextRole::display2); }
    TextStyle display3() const { return m_theme.role(tokens::TextRole::display3); }
    TextStyle headline1() const { return m_theme.role(tokens::TextRole::headline1); }
    TextStyle headline2() const { return m_theme.role(tokens::TextRole::headline2); }
    TextStyle headline3() const { return m_theme.role(tokens::TextRole::headline3); }
    TextStyle title1() const { return m_theme.role(tokens::TextRole::title1); }
    TextStyle title2() const { return m_theme.role(tokens::TextRole::title2); }
    TextStyle title3() const { return m_theme.role(tokens::TextRole::title3); }
    TextStyle body1() const { return m_theme.role(tokens::TextRole::body1); }
    TextStyle body2() const { return m_theme.role(tokens::TextRole::body2); }
    TextStyle body3() const { return m_theme.role(tokens::TextRole::body3); }
    TextStyle label1() const { return m_theme.role(tokens::TextRole::label1); }
    TextStyle label2() const { return m_theme.role(tokens::TextRole::label2); }
    TextStyle label3() const { return m_theme.role(tokens::TextRole::label3); }

    // Zero while reduce-motion is on, else the duration unchanged. QML calls Motion's functions
    // of the same names, which re-evaluate their bindings when the setting changes.
    int motionDuration(int milliseconds) const;
    // Forwards to motionDuration(), so the two names cannot give different results. Neither is
    // Q_INVOKABLE, which keeps them for C++ callers.
    int reduceMotionDuration(int milliseconds) const { return motionDuration(milliseconds); }
    // The method form of the tv property. A QML binding does not track what a C++ method reads, so
    // one that calls this is not re-evaluated on surfaceChanged; bind to tv where the form factor
    // can change.
    Q_INVOKABLE bool isTvTheme() const { return tv(); }

    // The colours of a state tone ("neutral", "invite", "warning", "error"): its own, and the
    // fill and 1 px border of its banner.
    Q_INVOKABLE QColor toneColor(const QString& tone) const;
    // Takes the same tone words as toneColor(). As with any invokable, a binding follows the tone
    // expression passed in and no signal of this object.
    Q_INVOKABLE QColor toneBannerFill(const QString& tone) const;
    Q_INVOKABLE QColor toneBannerBorder(const QString& tone) const;

    // A curve (x1, y1, x2, y2, ...) at t, and over [begin, end] of t.
    Q_INVOKABLE double ease(const QVariantList& curve, double t) const;
    Q_INVOKABLE double easeInterval(const QVariantList& curve, double t, double begin, double end) const;

    // Border of a button kind ("text", "outlined", "filled", "icon") in the current theme.
    Q_INVOKABLE double buttonBorderWidth(const QString& kind, bool focused) const;
    // Kind and focus are arguments, so a binding that passes a control's own focus property is
    // re-evaluated when the focus moves; a change of form factor alone does not re-run it.
    Q_INVOKABLE QColor buttonBorderColor(const QString& kind, bool focused) const;

    // Resource address of a brand mark ("icon" or "wordmark") in a tone, and of an icon by role
    // ("icon.play").
    Q_INVOKABLE QString brandAsset(const QString& mark, const QString& tone) const;
    Q_INVOKABLE QString icon(const QString& role) const;

signals:
    // Emit this after m_theme and the name are both in place: directly connected bindings call the
    // getters during the emission and would otherwise read the old values.
    void surfaceChanged();
    // Notifies the flag alone. A binding has to read reduceMotion itself to follow the setting,
    // because the durations have no change signal.
    void reduceMotionChanged();
    // language and french are two views of m_french, so the one signal notifies both.
    void languageChanged();

private:
    // The QML side names kinds by string while C++ uses the enum; keeping the translation in one
    // function keeps the border width and colour on the same set of words.
    ButtonKind buttonKind(const QString& kind) const;

    // Has to match the theme m_theme is built with below, since the getters can be read before
    // setSurface() is first called.
    QString m_surfaceName = QStringLiteral("desktop");
    bool m_reduceMotion = false;
    bool m_french = false;
    // The single source of the form-factor values. It is built in its initialiser, so the getters
    // have a full theme to read from construction on; replace it as a whole, not field by field,
    // to keep tints and sizes consistent.
    AppTheme m_theme = buildAppTheme(false);

    // MEMBER properties need a data member of the class, which a namespace constant is not; that
    // is why the tokens are copied into members from here on. They are CONSTANT, so assigning to
    // one later would not reach bindings that have already read it.
    QColor m_brandRed = tokens::color(tokens::brandRed);
    QColor m_accentRed = tokens::color(tokens::accentRed);
    QColor m_loaderRed = tokens::color(tokens::loaderRed);
    QColor m_errorRed = tokens::color(tokens::errorRed);
    QColor m_amber = tokens::color(tokens::amber);
    QColor m_successGreen = tokens::color(tokens::successGreen);
    QColor m_backdrop = tokens::color(tokens::backdrop);
    QColor m_surfaceDeep = tokens::color(tokens::surfaceDeep);
    QColor m_surfaceField = tokens::color(tokens::surfaceField);
    // Exposed to QML as surfaceColor, because the property name surface is taken by the form
    // factor.
    QColor m_surface = tokens::color(tokens::surface);
    QColor m_surfaceAlt = tokens::color(tokens::surfaceAlt);
    QColor m_glowDark = tokens::color(tokens::glowDark);
    QColor m_textPrimary = tokens::color(tokens::textPrimary);
    QColor m_schemeError = tokens::color(tokens::schemeError);
    // For the whites down to m_white04 the number in the name is the alpha in percent. 0.7 becomes
    // the byte 0xB3, giving 0xB3FFFFFF.
    QColor m_white70 = tokens::color(tokens::withAlpha(tokens::white, 0.7));
    QColor m_white40 = tokens::color(tokens::withAlpha(tokens::white, 0.4));
    QColor m_white20 = tokens::color(tokens::withAlpha(tokens::white, 0.2));
    QColor m_white18 = tokens::color(tokens::withAlpha(tokens::white, 0.18));
    QColor m_white12 = tokens::color(tokens::withAlpha(tokens::white, 0.12));
    QColor m_white10 = tokens::color(tokens::withAlpha(tokens::white, 0.1));
    QColor m_white08 = tokens::color(tokens::withAlpha(tokens::white, 0.08));
    // 0.04 * 255 + 0.5 is 10.7, which is cut to 10, so this is 0x0AFFFFFF.
    QColor m_white04 = tokens::color(tokens::withAlpha(tokens::white, 0.04));
    // The backdrop colour at alpha 0.8, which is 0xCC090B11: what lies below still shows through
    // by a fifth.
    QColor m_scrim = tokens::color(tokens::withAlpha(tokens::backdrop, 0.8));

    // A Qt Quick Rectangle limits its radius to half its shorter side, so 999 gives fully round
    // ends: an item 48 high is drawn with 24.
    double m_radiusPill = tokens::radiusPill;
    double m_radiusStateCard = tokens::radiusStateCard;
    double m_radiusPanel = tokens::radiusPanel;
    double m_radiusGroup = tokens::radiusGroup;
    double m_radiusInput = tokens::radiusInput;
    double m_radiusChip = tokens::radiusChip;
    double m_radiusSmall = tokens::radiusSmall;
    // Set here and not taken from the tokens as the radii are, so code that reads the tokens
    // directly does not see this value.
    double m_paddingInput = 16;

    // count() returns a wider integer than the int these properties use. The cast loses nothing,
    // as the longest duration is 24000.
    int m_durationImageFade = int(tokens::imageFadeIn.count());
    int m_durationFocus = int(tokens::focusAnimation.count());
    // The overlay's two directions differ: 180 ms in and 240 ms out, so an animation has to pick
    // the one for its direction.
    int m_durationOverlayIn = int(tokens::backOverlayIn.count());
    int m_durationInk = int(tokens::inkChange.count());
    int m_durationOverlayOut = int(tokens::backOverlayOut.count());
    int m_durationSwitch = int(tokens::brandSlotSwitch.count());
    int m_durationTooltipWait = int(tokens::brandSlotTooltipWait.count());
    int m_durationSpinner = int(tokens::spinnerPeriod.count());
    int m_durationLoader = int(tokens::loaderCycle.count());
    int m_durationShimmer = int(tokens::shimmerCycle.count());
    int m_durationAmbient = int(tokens::ambientGlowCycle.count());

    // An easing.bezierCurve list takes six numbers per segment, the last two being its end point,
    // while a token holds the four numbers of its control points. The lists are built once here,
    // so reading a curve from QML does not compute it again.
    QVariantList m_curveEnter = tokens::curveEnter.toBezierList();
    QVariantList m_curveLeave = tokens::curveLeave.toBezierList();
    QVariantList m_curveEaseIn = tokens::curveEaseIn.toBezierList();
    QVariantList m_curveEaseOut = tokens::curveEaseOut.toBezierList();
    QVariantList m_curveEmphasized = tokens::curveEmphasized.toBezierList();
};

} // namespace ostrel
