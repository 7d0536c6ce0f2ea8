// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "focus_motion.h"

namespace ostrel {

// Hands out one motion object per QML engine, found again among the engine's direct children, and
// signals only real changes of its flag.
FocusMotion* FocusMotion::of(QQmlEngine* engine)
{
    if (!engine)
        return nullptr;
    if (auto* motion = engine->findChild<FocusMotion*>(QString(), Qt::FindDirectChildrenOnly))
        return motion;
    return new FocusMotion(engine);
}

FocusMotion* FocusMotion::create(QQmlEngine* engine, QJSEngine*)
{
    FocusMotion* motion = of(engine);
    // The engine already owns the object as its parent, so QML must not take ownership too.
    QJSEngine::setObjectOwnership(motion, QJSEngine::CppOwnership);
    return motion;
}

void FocusMotion::setReduceMotion(bool value)
{
    if (value == m_reduceMotion)
        return;
    m_reduceMotion = value;
    emit reduceMotionChanged();
}

} // namespace ostrel
