// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// The legal document panel over the whole TV screen: the page it was asked to show ("terms" or
// "privacy"), empty while it is closed. The privacy page asks; the TV shell holds the panel.
inline const ValueHolder<QString> legalPanelRequested{"legalPanelRequested", QString()};

class LegalPanelRequest : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)

public:
    using ViewModel::ViewModel;

    QString page() const { return isAttached() ? read(legalPanelRequested) : QString(); }
    Q_INVOKABLE void open(const QString& page);
    Q_INVOKABLE void close();

signals:
    void pageChanged();

protected:
    void bind() override { watch(legalPanelRequested, &LegalPanelRequest::pageChanged); }
};

} // namespace ostrel
