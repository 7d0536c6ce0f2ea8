// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QtQml/qqmlregistration.h>

namespace ostrel {

// How many shells show their top bar now; while one does, the bar moves the window and the
// host's own title strip leaves the drag to it.
inline const ValueHolder<int> desktopTopBarCount{"desktopTopBarCount", 0};

// One shell's count while its top bar shows on stage.
class DesktopTopBarCount : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
    Q_PROPERTY(bool stageVisible READ stageVisible WRITE setStageVisible NOTIFY changed)

public:
    explicit DesktopTopBarCount(QObject* parent = nullptr);
    ~DesktopTopBarCount() override;

    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool stageVisible() const { return m_stageVisible; }
    void setStageVisible(bool stageVisible);

signals:
    void changed();

protected:
    void bind() override;

private:
    void evaluate();
    void add(int delta);

    bool m_registered = false;
    bool m_shown = false;
    bool m_stageVisible = true;
};

} // namespace ostrel
