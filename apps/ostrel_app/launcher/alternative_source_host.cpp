/*
 * Turns a question from the player, which other stream to try, into state a view can show, and the
 * chosen row back into the answer. bind() publishes a callable in alternativeSourceChooser;
 * calling it reaches present(), which stores the list and a pending answer, signals the change and
 * suspends. choose() ends that wait with a candidate or with none. A set m_pending is what marks
 * the chooser as open.
 */
#include "launcher/alternative_source_host.h"

#include <QPointer>
#include <QVariantMap>

namespace ostrel {

namespace {

QCoro::Task<std::optional<PlaybackCandidate>> noChoice() { co_return std::nullopt; }

QCoro::Task<std::optional<PlaybackCandidate>> presentOn(QPointer<AlternativeSourceHost> host,
                                                        QList<PlaybackCandidate> candidates, bool tv)
{
    // The published callable may outlive the host, so a call that comes too late answers none.
    if (!host)
        co_return std::nullopt;
    QCoro::Task<std::optional<PlaybackCandidate>> presenting = host->present(std::move(candidates), tv);
    co_return co_await std::move(presenting);
}

} // namespace

AlternativeSourceHost::AlternativeSourceHost(QObject* parent)
    : ViewModel(parent)
{
}

AlternativeSourceHost::~AlternativeSourceHost()
{
    // The container may be going first (the app closing): then there is nothing to undo.
    try {
        // Answers a question still open with none, so its coroutine is not left waiting.
        choose(-1);
        if (isAttached())
            container().notifier(alternativeSourceChooser).setState(AlternativeSourceChooser{});
    } catch (const std::exception&) {
    }
}

void AlternativeSourceHost::bind()
{
    QPointer<AlternativeSourceHost> self(this);
    container().notifier(alternativeSourceChooser).setState([self](QList<PlaybackCandidate> candidates, bool tv) {
        return presentOn(self, std::move(candidates), tv);
    });
}

QVariantList AlternativeSourceHost::candidates() const
{
    QVariantList rows;
    for (const PlaybackCandidate& candidate : m_candidates)
        rows.append(QVariantMap{{QStringLiteral("title"), candidate.title},
                                {QStringLiteral("source"), candidate.sourceName.value_or(QString())}});
    return rows;
}

QCoro::Task<std::optional<PlaybackCandidate>> AlternativeSourceHost::present(QList<PlaybackCandidate> candidates,
                                                                             bool tv)
{
    // A second question gets none and leaves the open one untouched; an empty list opens nothing.
    if (m_pending || candidates.isEmpty()) {
        QCoro::Task<std::optional<PlaybackCandidate>> none = noChoice();
        co_return co_await std::move(none);
    }
    m_candidates = std::move(candidates);
    m_tv = tv;
    // The local pointer keeps the answer alive during the wait, since choose() lets go of the
    // member's.
    auto pending = std::make_shared<Answer>();
    m_pending = pending;
    emit changed();
    QCoro::Task<std::optional<PlaybackCandidate>> waiting = pending->wait();
    co_return co_await std::move(waiting);
}

void AlternativeSourceHost::choose(int row)
{
    if (!m_pending)
        return;
    std::optional<PlaybackCandidate> chosen;
    // With three candidates, row 2 picks the last, while -1 and 3 leave the choice empty.
    if (row >= 0 && row < m_candidates.size())
        chosen = m_candidates.at(row);
    // The state is cleared before finish(), so whatever that resumes finds the chooser closed.
    std::shared_ptr<Answer> pending = std::exchange(m_pending, nullptr);
    m_candidates.clear();
    emit changed();
    pending->finish(std::move(chosen), nullptr);
}

} // namespace ostrel
