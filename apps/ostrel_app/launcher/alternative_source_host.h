#pragma once

#include "state/view_model.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#ifndef Q_MOC_RUN
#include "launcher/player_launcher.h"
#include "playback/pending_answer.h"
#endif

namespace ostrel {

// "Try another source": the other streams of the title that plays, offered over every page
// when the player asks; answers the one chosen, or none when closed.
class AlternativeSourceHost : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool tv READ isTv NOTIFY changed)
    // [{title, source}] in the order offered.
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY changed)

public:
    explicit AlternativeSourceHost(QObject* parent = nullptr);
    ~AlternativeSourceHost() override;

    bool isOpen() const { return m_pending != nullptr; }
    bool isTv() const { return m_tv; }
    QVariantList candidates() const;

    // The row chosen, or -1 when closed without a choice.
    Q_INVOKABLE void choose(int row);

#ifndef Q_MOC_RUN
    QCoro::Task<std::optional<PlaybackCandidate>> present(QList<PlaybackCandidate> candidates, bool tv);
#endif

signals:
    void changed();

protected:
    void bind() override;

private:
#ifndef Q_MOC_RUN
    using Answer = PendingAnswer<std::optional<PlaybackCandidate>>;
    QList<PlaybackCandidate> m_candidates;
    std::shared_ptr<Answer> m_pending;
#endif
    bool m_tv = false;
};

} // namespace ostrel
