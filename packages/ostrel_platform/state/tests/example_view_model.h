// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>

#ifndef Q_MOC_RUN
namespace ostrel::example {

// The name greeted; a screen would change it through the view model.
inline const ValueHolder<QString> exampleNameSource{"exampleName", QStringLiteral("world")};

// Released once no view model watches it.
inline const ComputedHolder<QString> exampleGreetingSource{
    "exampleGreeting", [](Ref& ref) { return QStringLiteral("Hello, ") + ref.watch(exampleNameSource); },
    Lifetime::autoDispose};

} // namespace ostrel::example
#endif

namespace ostrel::example {

// The smallest view model: one property that follows a holder, one operation.
class ExampleViewModel : public ViewModel {
    Q_OBJECT
    Q_PROPERTY(QString greeting READ greeting NOTIFY greetingChanged)

public:
    using ViewModel::ViewModel;

    QString greeting() const;
    Q_INVOKABLE void rename(const QString& name);

signals:
    void greetingChanged();

protected:
    void bind() override;
};

} // namespace ostrel::example
