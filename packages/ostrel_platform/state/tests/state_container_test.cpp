// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "state/state_container.h"

#include "clock/fake_clock.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace ostrel;
using namespace std::chrono_literals;

namespace {

// Build counts by holder name; holders are global declarations, so their builds report here.
std::map<std::string, int> builds;
// Filled by onDispose callbacks in the order they run. Being global, it can still be checked after
// the container that ran them is gone.
std::vector<QString> disposals;

class StateContainerTest : public ::testing::Test {
protected:
    // The globals outlive each test, so counts left by one would spoil the next. numbersHeard,
    // externalValue and ticks are not cleared here: the tests that use them set them first.
    void SetUp() override
    {
        builds.clear();
        disposals.clear();
    }

    // Declared before the scheduler, which is constructed from it. Both outlive the containers,
    // since those are local to the test bodies.
    FakeClock clock{Micros(0)};
    FakeScheduler scheduler{clock};
};

// Runs a task to its end in the background, keeping its value or error message.
template <typename T> struct Outcome {
    // Stays empty until the task ends; then either value or error is set, and done tells that the
    // end was reached.
    std::optional<T> value;
    QString error;
    bool done = false;
};

// The tests drop the returned task, and the coroutine goes on by itself. The outcome is written
// through a plain pointer whenever the awaited task ends, so it must outlive that moment, which
// can be as late as the container's destruction.
template <typename T> QCoro::Task<void> capture(QCoro::Task<T> task, Outcome<T>* outcome)
{
    try {
        outcome->value = co_await std::move(task);
    } catch (const std::exception& e) {
        outcome->error = QString::fromUtf8(e.what());
    }
    outcome->done = true;
}

// --- plain values and computed holders ---------------------------------------------------------

const ValueHolder<int> numberSource{"number", 0};
// A declaration holds no state of its own: each container keeps its own value, so a new container
// starts at 0 again whatever an earlier test set. Some tests change this holder to show that
// nothing happens, others to force a rebuild.
const ValueHolder<int> otherSource{"other", 0};

// Many numbers give the same bool. Going from 0 to 2 rebuilds this holder, but true replaces true,
// which counts as no change, so whatever watches it is left alone.
const ComputedHolder<bool> isEvenSource{"isEven", [](Ref& ref) {
                                            ++builds["isEven"];
                                            return ref.watch(numberSource) % 2 == 0;
                                        }};
const ComputedHolder<QString> parityLabelSource{"parityLabel", [](Ref& ref) {
                                                    ++builds["parityLabel"];
                                                    return QString(ref.watch(isEvenSource) ? "even" : "odd");
                                                }};

const ComputedHolder<int> doubledSource{"doubled", [](Ref& ref) { return ref.watch(numberSource) * 2; }};
// Depends on number twice, directly and through doubled. For number 1 the right result is 1 + 2 =
// 3; a rebuild that still saw the old doubled would give 1 + 0 = 1.
const ComputedHolder<int> tripledSource{"tripled",
                                        [](Ref& ref) { return ref.watch(numberSource) + ref.watch(doubledSource); }};

} // namespace

// The steps share one container and the counts are running totals, so their order matters. Number
// goes 0, 2, 2, 3: isEven builds at the first read, at 2 and at 3, three in all, while parityLabel
// builds only for "even" and "odd", two in all.
TEST_F(StateContainerTest, ComputedRebuildsWhenAWatchedValueChangesAndOnlyThen)
{
    StateContainer container(scheduler);
    struct Step {
        const char* what;
        std::function<void()> change;
        QString label;
        int isEvenBuilds;
        int labelBuilds;
    };
    const std::vector<Step> steps = {
        {"first read builds both", [] {}, "even", 1, 1},
        {"same parity: only the first level rebuilds", [&] { container.notifier(numberSource).setState(2); }, "even", 2,
         1},
        {"an unwatched holder changes", [&] { container.notifier(otherSource).setState(5); }, "even", 2, 1},
        {"setting the same value is no change", [&] { container.notifier(numberSource).setState(2); }, "even", 2, 1},
        {"parity changes", [&] { container.notifier(numberSource).setState(3); }, "odd", 3, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(container.read(parityLabelSource), step.label);
        EXPECT_EQ(builds["isEven"], step.isEvenBuilds);
        EXPECT_EQ(builds["parityLabel"], step.labelBuilds);
    }

    // Unread and unlistened holders rebuild lazily, at the next read.
    container.notifier(numberSource).setState(4);
    // Setting 4 only marks isEven as out of date, so the count is still 3. The read below brings
    // it to 4.
    EXPECT_EQ(builds["isEven"], 3);
    EXPECT_EQ(container.read(parityLabelSource), "even");
    EXPECT_EQ(builds["isEven"], 4);
}

TEST_F(StateContainerTest, ListenersSeeOneConsistentValuePerChange)
{
    StateContainer container(scheduler);
    std::vector<std::pair<std::optional<int>, int>> heard;
    // The last argument asks for a call at once with the current value. That first call has no
    // previous value, hence the entry {nullopt, 0}.
    auto subscription = container.listen(
        tripledSource, [&](const std::optional<int>& previous, int next) { heard.emplace_back(previous, next); }, true);
    container.notifier(numberSource).setState(1);
    // Equal to the current value, so it is dropped before any subscriber is told and adds no
    // entry.
    container.notifier(numberSource).setState(1);
    container.notifier(numberSource).setState(2);
    // Both paths from number to tripled are fresh before tripled rebuilds: never 1 + 0 or 2 + 2.
    const std::vector<std::pair<std::optional<int>, int>> expected = {{std::nullopt, 0}, {0, 3}, {3, 6}};
    EXPECT_EQ(heard, expected);

    subscription.close();
    container.notifier(numberSource).setState(3);
    EXPECT_EQ(heard.size(), 3u);
}

namespace {

// Written by a listener inside a holder's build, so it has to be global; the test clears it before
// use.
std::vector<std::pair<std::optional<int>, int>> numbersHeard;

// A side-effect holder: it listens while it lives, and its listener ends with each build.
const ComputedHolder<int> numberEchoSource{
    "numberEcho", [](Ref& ref) {
        // A listener, unlike a watch, does not make number a dependency: a new number calls the
        // callback and leaves the build standing. Only the watch on other below causes a rebuild.
        ref.listen(
            numberSource,
            [](const std::optional<int>& previous, int next) { numbersHeard.emplace_back(previous, next); }, true);
        return ref.watch(otherSource);
    }};

} // namespace

TEST_F(StateContainerTest, ListenInsideABuildLastsAsLongAsThatBuild)
{
    numbersHeard.clear();
    StateContainer container(scheduler);
    // Nobody listens to numberEcho itself. This read is what runs its build and so starts the
    // inner listener.
    container.read(numberEchoSource);
    container.notifier(numberSource).setState(1);
    using Heard = std::vector<std::pair<std::optional<int>, int>>;
    EXPECT_EQ(numbersHeard, (Heard{{std::nullopt, 0}, {0, 1}}));

    // A rebuild ends the old listener and starts a new one, fired at once again.
    container.notifier(otherSource).setState(1);
    // With no listener on numberEcho, changing other only marks it. Without this read the build
    // would not run again here, and the new listener would not yet have started.
    container.read(numberEchoSource);
    container.notifier(numberSource).setState(2);
    // The number 2 is heard once. Had the listener of the first build stayed open beside the new
    // one, {1, 2} would appear twice.
    EXPECT_EQ(numbersHeard, (Heard{{std::nullopt, 0}, {0, 1}, {std::nullopt, 1}, {1, 2}}));
}

namespace {

// Compared as a whole, so a change of lists alone makes a different profile even though its name
// is the same. The selection test relies on that difference.
struct Profile {
    QString id;
    QString name;
    QStringList lists;
    bool operator==(const Profile&) const = default;
};

const ValueHolder<Profile> profileSource{"profile", Profile{"p1", "Ada", {}}};
// The watch covers only the name. The upper-casing happens after the selection, so it is the plain
// name that is compared to decide on a rebuild.
const ComputedHolder<QString> profileHeadingSource{"profileHeading", [](Ref& ref) {
                                                       ++builds["profileHeading"];
                                                       return ref.watch(profileSource.select(&Profile::name)).toUpper();
                                                   }};

} // namespace

TEST_F(StateContainerTest, WatchingASelectionRebuildsOnlyWhenTheSelectedPartChanges)
{
    StateContainer container(scheduler);
    std::vector<std::pair<std::optional<QString>, QString>> names;
    // No call at once is asked for here, so names stays empty until the selected name really
    // changes.
    auto subscription = container.listen(
        profileSource.select([](const Profile& p) { return p.name; }),
        [&](const std::optional<QString>& previous, const QString& next) { names.emplace_back(previous, next); });
    EXPECT_EQ(container.read(profileHeadingSource), "ADA");

    auto& profile = container.notifier(profileSource);
    // The profile changes but its name does not: the selection filters the change out for the
    // listener and the heading alike, so neither the list nor the build count moves.
    profile.setState(Profile{"p1", "Ada", {"favourites"}});
    EXPECT_EQ(container.read(profileHeadingSource), "ADA");
    EXPECT_EQ(builds["profileHeading"], 1);
    EXPECT_TRUE(names.empty());

    profile.setState(Profile{"p1", "Grace", {"favourites"}});
    EXPECT_EQ(container.read(profileHeadingSource), "GRACE");
    EXPECT_EQ(builds["profileHeading"], 2);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].first, QString("Ada"));
    EXPECT_EQ(names[0].second, "Grace");
}

namespace {

// A plain variable the container knows nothing of. Changing it marks nothing, so the holder that
// reads it keeps its old result until it is invalidated.
int externalValue = 0;
const ComputedHolder<int> externalSource{"external", [](Ref&) {
                                             ++builds["external"];
                                             return externalValue;
                                         }};

} // namespace

// The same invalidation acts in two ways. While nobody listens, the build count stays at 1 until
// the next read; once there is a listener, the rebuild has already run when invalidateState
// returns, and the count reaches 3 without a read.
TEST_F(StateContainerTest, InvalidateRebuildsAtTheNextReadOrAtOnceWhenListened)
{
    StateContainer container(scheduler);
    externalValue = 1;
    EXPECT_EQ(container.read(externalSource), 1);
    externalValue = 2;
    EXPECT_EQ(container.read(externalSource), 1) << "kept until invalidated";

    container.invalidateState(externalSource);
    EXPECT_EQ(builds["external"], 1) << "not rebuilt before it is read";
    EXPECT_EQ(container.read(externalSource), 2);
    EXPECT_EQ(builds["external"], 2);

    std::vector<int> heard;
    auto subscription = container.listen(externalSource, [&](int next) { heard.push_back(next); });
    externalValue = 3;
    container.invalidateState(externalSource);
    EXPECT_EQ(heard, std::vector<int>{3});
    EXPECT_EQ(builds["external"], 3);

    // Invalidating a holder that was never created creates nothing.
    container.invalidateState(doubledSource);
    // exists() only looks the holder up. Using read() for this check would create the very holder
    // that must not be there.
    EXPECT_FALSE(container.exists(doubledSource));
}

namespace {

struct AliasQuery {
    QString contentId;
    QString mediaType;
    // Members are kept in a std::map, where two keys are the same when neither is less than the
    // other. Each field has to take part: leaving out mediaType would make the movie and tv
    // queries of one id share a member.
    friend bool operator<(const AliasQuery& a, const AliasQuery& b)
    {
        return std::tie(a.contentId, a.mediaType) < std::tie(b.contentId, b.mediaType);
    }
};

// Each member runs this build with its own key and has its own watch on number. A new number
// therefore puts the existing members out of date, while the keys stay as they are.
const FamilyHolder<AliasQuery, ComputedHolder<QString>> aliasesSource{
    "aliases", [](Ref& ref, const AliasQuery& query) {
        ++builds["aliases"];
        return query.contentId + "/" + query.mediaType + "#" + QString::number(ref.watch(numberSource));
    }};

} // namespace

// Running total of builds: movie makes 1 and the equal key adds none, tv makes 2, invalidating tv
// alone makes 3, and invalidating the family rebuilds both for 5.
TEST_F(StateContainerTest, FamilyMembersAreOnePerKeyComparedByValue)
{
    StateContainer container(scheduler);
    const QString id = QStringLiteral("603");
    EXPECT_EQ(container.read(aliasesSource(AliasQuery{id, "movie"})), "603/movie#0");
    EXPECT_EQ(container.read(aliasesSource(AliasQuery{QStringLiteral("6") + "03", "movie"})), "603/movie#0");
    EXPECT_EQ(builds["aliases"], 1) << "an equal key built separately is the same member";
    EXPECT_EQ(container.read(aliasesSource(AliasQuery{id, "tv"})), "603/tv#0");
    EXPECT_EQ(builds["aliases"], 2);

    container.invalidateState(aliasesSource(AliasQuery{id, "tv"}));
    container.read(aliasesSource(AliasQuery{id, "movie"}));
    container.read(aliasesSource(AliasQuery{id, "tv"}));
    EXPECT_EQ(builds["aliases"], 3) << "invalidating a member leaves the others";

    container.invalidateState(aliasesSource);
    // Rebuilds wait for a read, so both members must be read before the count can show that both
    // were invalidated.
    container.read(aliasesSource(AliasQuery{id, "movie"}));
    container.read(aliasesSource(AliasQuery{id, "tv"}));
    EXPECT_EQ(builds["aliases"], 5) << "invalidating the family rebuilds every member";

    container.notifier(numberSource).setState(7);
    EXPECT_EQ(container.read(aliasesSource(AliasQuery{id, "tv"})), "603/tv#7");
    EXPECT_TRUE(container.exists(aliasesSource(AliasQuery{id, "movie"})));
    // A key that was never read has no member, and asking whether it exists does not create one.
    EXPECT_FALSE(container.exists(aliasesSource(AliasQuery{id, "person"})));
}

namespace {

// It never suspends, so the body runs to its end within the call and the value is there as soon as
// the holder is built. That is why the test can read 42 without moving the clock.
QCoro::Task<int> buildSearchResults(Ref ref)
{
    ++builds["searchResults"];
    keepAliveFor(ref, 60s);
    ref.onDispose([] { disposals.push_back("searchResults"); });
    co_return 42;
}

const FutureHolder<int> searchResultsSource{"searchResults", [](Ref& ref) { return buildSearchResults(ref); },
                                            Lifetime::autoDispose};

// Has no keep-alive, unlike searchResults, so nothing delays its release beyond the scheduler's
// next turn.
const ComputedHolder<int> draftSource{"draft",
                                      [](Ref& ref) {
                                          ++builds["draft"];
                                          ref.onDispose([] { disposals.push_back("draft"); });
                                          return 1;
                                      },
                                      Lifetime::autoDispose};
// Given no lifetime, so it stays for the life of the container, and its watch counts as a listener
// that holds draft in place.
const ComputedHolder<int> draftLengthSource{"draftLength", [](Ref& ref) { return ref.watch(draftSource) + 1; }};

} // namespace

// The minute starts anew each time the last listener leaves. The first timer is cancelled after 30
// s, and after the second close the holder lasts the full 60 s, still there at 59 s and gone at 60
// s. A timer that merely went on with its remaining time would release it after 30 s.
TEST_F(StateContainerTest, KeepAliveTimerStartsWhenTheLastListenerLeavesAndStopsWhenOneReturns)
{
    StateContainer container(scheduler);
    auto first = container.listen(searchResultsSource, [](const AsyncValue<int>&) {});
    EXPECT_EQ(container.read(searchResultsSource).dataValue(), 42);
    EXPECT_EQ(scheduler.pendingCount(), 0);

    first.close();
    EXPECT_EQ(scheduler.pendingCount(), 1);
    EXPECT_EQ(scheduler.nextDelay(), 60s);

    scheduler.advance(30s);
    auto second = container.listen(searchResultsSource, [](const AsyncValue<int>&) {});
    EXPECT_EQ(scheduler.pendingCount(), 0) << "a returning listener cancels the timer";
    scheduler.advance(10min);
    EXPECT_TRUE(container.exists(searchResultsSource));

    second.close();
    scheduler.advance(59s);
    EXPECT_TRUE(container.exists(searchResultsSource));
    scheduler.advance(1s);
    EXPECT_FALSE(container.exists(searchResultsSource));
    // One entry means that the release ran the callback once, and that neither the cancelled timer
    // nor the returning listener ended the build earlier.
    EXPECT_EQ(disposals, std::vector<QString>{"searchResults"});
    EXPECT_EQ(scheduler.pendingCount(), 0);

    EXPECT_EQ(container.read(searchResultsSource).dataValue(), 42);
    EXPECT_EQ(builds["searchResults"], 2) << "created again when read after its release";
}

// Closing the last subscription does not release the holder by itself; the release happens when
// the scheduler next runs what is due, and only if nobody listens by then. A quick close and
// listen therefore costs no second build, and the count stays at 1.
TEST_F(StateContainerTest, AutoDisposeHolderGoesOnTheTurnAfterItsLastListenerLeaves)
{
    StateContainer container(scheduler);
    auto subscription = container.listen(draftSource, [](int) {});
    subscription.close();
    // Leaving and coming back within the same turn keeps the holder.
    subscription = container.listen(draftSource, [](int) {});
    scheduler.runDue();
    EXPECT_TRUE(container.exists(draftSource));
    EXPECT_EQ(builds["draft"], 1);

    subscription.close();
    EXPECT_TRUE(container.exists(draftSource));
    scheduler.runDue();
    EXPECT_FALSE(container.exists(draftSource));
    EXPECT_EQ(disposals, std::vector<QString>{"draft"});

    // Kept alive while a holder that watches it lives.
    EXPECT_EQ(container.read(draftLengthSource), 2);
    scheduler.runDue();
    EXPECT_TRUE(container.exists(draftSource));
}

namespace {

// Build for 1 takes 300 ms, any other 100 ms: the older build finishes last.
QCoro::Task<int> buildSlowSquare(Ref ref)
{
    // Watched before the first suspension, so the dependency is known while the build sleeps and a
    // new number can supersede it. The copy in n stays with this run: the older build still
    // computes with 1 after number has become 2.
    const int n = ref.watch(numberSource);
    ++builds["slowSquare"];
    // The coroutine goes on using its Ref after this sleep, when the lambda that passed it has
    // long returned. Taking it by value gives the coroutine its own copy.
    co_await ref.scheduler().sleep(n == 1 ? 300ms : 100ms);
    // Read, not watched, so a later change of other does not rebuild this holder.
    co_return n* n + ref.read(otherSource);
}

const FutureHolder<int> slowSquareSource{"slowSquare", [](Ref& ref) { return buildSlowSquare(ref); }};

} // namespace

// Both builds start at time 0: the one for 1 would end at 300 ms with 1, the one for 2 ends at 100
// ms with 4. The test advances past both ends and expects 4 to remain, so the order in which
// builds started decides, not the order in which they finished.
TEST_F(StateContainerTest, BuildSupersededByANewerBuildHasItsResultDropped)
{
    StateContainer container(scheduler);
    container.notifier(numberSource).setState(1);
    std::vector<AsyncValue<int>> heard;
    auto subscription = container.listen(
        slowSquareSource, [&](const AsyncValue<int>& next) { heard.push_back(next); }, true);
    Outcome<int> waited;
    // Starts waiting while the first build is loading. Waiters belong to the holder's node, not to
    // a build, so this one survives the rebuild and is settled by the next value that is not
    // loading.
    capture(container.future(slowSquareSource), &waited);

    container.notifier(numberSource).setState(2);
    // The holder has a listener, so the rebuild runs before setState returns and no read is needed
    // first.
    EXPECT_EQ(builds["slowSquare"], 2);
    EXPECT_TRUE(container.read(slowSquareSource).isLoading());

    scheduler.advance(100ms);
    EXPECT_EQ(container.read(slowSquareSource).dataValue(), 4);
    EXPECT_TRUE(waited.done);
    EXPECT_EQ(waited.value, 4) << "a wait started before the rebuild gets the newer build's value";

    scheduler.advance(300ms);
    EXPECT_EQ(container.read(slowSquareSource).dataValue(), 4) << "the older build finished last and was dropped";
    // Two entries although two builds started: going from loading to loading is no change, and the
    // dropped result is not heard.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].isLoading());
    EXPECT_EQ(heard[1].dataValue(), 4);
}

namespace {

// The sleep comes first so that the holder is seen loading before it fails, which gives the label
// and the waiter a state to change from.
QCoro::Task<int> buildGuideLoad(Ref ref)
{
    co_await ref.scheduler().sleep(10ms);
    throw std::runtime_error("EPG_EMPTY");
}

const FutureHolder<int> guideLoadSource{"guideLoad", [](Ref& ref) { return buildGuideLoad(ref); }};

// Awaiting a failed future rethrows its error here, so the addition does not run and this holder
// fails with the very same error. That is how the failure is recognised as passed on and traced
// back to guideLoad.
QCoro::Task<int> buildGuideCount(Ref ref) { co_return co_await ref.future(guideLoadSource) + 1; }

const FutureHolder<int> guideCountSource{"guideCount", [](Ref& ref) { return buildGuideCount(ref); }};
// Watching an async holder gives its state and does not throw when it failed. This build turns the
// failure into text and succeeds, so it has nothing to report itself.
const ComputedHolder<QString> guideLabelSource{"guideLabel", [](Ref& ref) {
                                                   const AsyncValue<int> load = ref.watch(guideLoadSource);
                                                   if (load.isLoading())
                                                       return QStringLiteral("loading");
                                                   return load.hasError() ? "failed: " + load.errorMessage()
                                                                          : QStringLiteral("ready");
                                               }};

// The return type has to be written out: a body that only throws would be deduced to return void.
const ComputedHolder<int> brokenSource{"broken", [](Ref&) -> int { throw std::runtime_error("broken build"); }};
// The watch rethrows the failure of broken, so this build fails too, with an error that started
// elsewhere.
const ComputedHolder<int> afterBrokenSource{"afterBroken", [](Ref& ref) { return ref.watch(brokenSource) + 1; }};

} // namespace

// Four holders fail: guideLoad, guideCount, broken and afterBroken. Only guideLoad and broken are
// where an error started, so the observer hears two failures, and reading a failed holder again
// adds none.
TEST_F(StateContainerTest, FailedBuildsGiveTheErrorStateAndTellTheObserverOnce)
{
    std::vector<std::pair<QString, QString>> failures;
    StateContainer container(
        scheduler, {}, [&](const HolderFailure& failure) { failures.emplace_back(failure.holder, failure.message()); });

    std::vector<QString> labels;
    auto subscription = container.listen(
        guideLabelSource, [&](const QString& next) { labels.push_back(next); }, true);
    Outcome<int> waited;
    capture(container.future(guideLoadSource), &waited);
    EXPECT_TRUE(container.read(guideCountSource).isLoading());

    scheduler.advance(10ms);
    const AsyncValue<int> load = container.read(guideLoadSource);
    EXPECT_TRUE(load.hasError());
    EXPECT_EQ(load.dataValue(), std::nullopt);
    EXPECT_EQ(load.where(), "guideLoad");
    EXPECT_EQ(load.errorMessage(), "EPG_EMPTY");
    EXPECT_EQ(labels, (std::vector<QString>{"loading", "failed: EPG_EMPTY"}));
    EXPECT_TRUE(waited.done);
    EXPECT_EQ(waited.error, "EPG_EMPTY");

    const AsyncValue<int> count = container.read(guideCountSource);
    EXPECT_TRUE(count.hasError());
    EXPECT_EQ(count.where(), "guideLoad") << "a holder that only passed the error on is not its origin";

    // Caught by hand because the message matters as well as the type: it must be the text thrown
    // by broken, unchanged by its way through afterBroken.
    try {
        container.read(afterBrokenSource);
        ADD_FAILURE() << "a failed computed build rethrows on read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "broken build");
    }

    const std::vector<std::pair<QString, QString>> expected = {{"guideLoad", "EPG_EMPTY"}, {"broken", "broken build"}};
    EXPECT_EQ(failures, expected);
}

namespace {

// build() gives only the starting state; increment() then works on the current one through
// setState, without another build.
class CounterNotifier : public Notifier<int> {
public:
    void increment() { setState(state() + 1); }

protected:
    int build(Ref&) override { return 0; }
};

// Replaces only the starting state. increment() is inherited, so the overridden counter goes from
// 100 to 101.
class DemoCounterNotifier : public CounterNotifier {
protected:
    int build(Ref&) override { return 100; }
};

const NotifierHolder<CounterNotifier> counterSource{"counter"};
// The second of sleep makes the normal build pass through loading, in contrast to the override,
// whose value is ready at the first read.
QCoro::Task<QString> buildAccountName(Ref ref)
{
    co_await ref.scheduler().sleep(1s);
    co_return QStringLiteral("from the server");
}

const FutureHolder<QString> accountNameSource{"accountName", [](Ref& ref) { return buildAccountName(ref); }};

} // namespace

// tripled is not overridden and runs its normal build on replaced inputs: 20 + (-1) = 19. The
// override of doubled is not recomputed from number, which would have given 20 + 40 = 60. The
// second container uses the same declarations without overrides and sees their normal builds.
TEST_F(StateContainerTest, OverridesReplaceBuildsInTheContainerTheyAreGivenTo)
{
    StateContainer container(
        scheduler,
        {
            counterSource.overrideWith([] { return std::make_shared<DemoCounterNotifier>(); }),
            accountNameSource.overrideWithValue("demo"),
            doubledSource.overrideWithValue(-1),
            numberSource.overrideWithValue(20),
            aliasesSource.overrideWith([](Ref&, const AliasQuery& query) { return "demo:" + query.contentId; }),
        });
    EXPECT_EQ(container.read(counterSource), 100);
    container.notifier(counterSource).increment();
    EXPECT_EQ(container.read(counterSource), 101);
    EXPECT_EQ(container.read(accountNameSource).dataValue(), "demo") << "no loading state for a ready value";
    EXPECT_EQ(container.read(tripledSource), 19);
    EXPECT_EQ(container.read(aliasesSource(AliasQuery{"603", "movie"})), "demo:603");

    StateContainer plain(scheduler);
    EXPECT_EQ(plain.read(counterSource), 0);
    EXPECT_TRUE(plain.read(accountNameSource).isLoading());
    scheduler.advance(1s);
    EXPECT_EQ(plain.read(accountNameSource).dataValue(), "from the server");

    // Two overrides of one holder leave no way to tell which applies, so construction fails
    // instead of one of them silently winning.
    EXPECT_THROW(StateContainer(scheduler, {numberSource.overrideWithValue(1), numberSource.overrideWithValue(2)}),
                 std::invalid_argument);
}

namespace {

// First of a chain of three with the values 1, 2 and 3. Each holder records its own disposal, and
// the middle one registers two callbacks so that their order shows as well.
const ComputedHolder<int> baseValueSource{"baseValue", [](Ref& ref) {
                                              ref.onDispose([] { disposals.push_back("baseValue"); });
                                              return 1;
                                          }};
const ComputedHolder<int> middleValueSource{"middleValue", [](Ref& ref) {
                                                ref.onDispose([] { disposals.push_back("middleValue:first"); });
                                                ref.onDispose([] { disposals.push_back("middleValue:second"); });
                                                return ref.watch(baseValueSource) + 1;
                                            }};
const ComputedHolder<int> topValueSource{"topValue", [](Ref& ref) {
                                             ref.onDispose([] { disposals.push_back("topValue"); });
                                             return ref.watch(middleValueSource) + 1;
                                         }};

} // namespace

// The inner block destroys the container before the last check, because that destruction is what
// is tested. The expected order runs from top to base, with the two callbacks of the middle holder
// reversed.
TEST_F(StateContainerTest, DisposalGoesFromDependentsToDependenciesAndCallbacksInReverse)
{
    {
        StateContainer container(scheduler);
        // Created top first, so creation order alone would dispose the base first.
        EXPECT_EQ(container.read(topValueSource), 3);

        container.invalidateState(middleValueSource);
        // Runs the rebuild that the invalidation only asked for. The new middle value is 2 again,
        // so top is not rebuilt, and nothing but the two callbacks of the middle holder is
        // recorded.
        container.read(topValueSource);
        EXPECT_EQ(disposals, (std::vector<QString>{"middleValue:second", "middleValue:first"}))
            << "a rebuild ends the previous build's callbacks, in reverse";
        // Leaves only the entries that the container's destruction adds for the check after the
        // block.
        disposals.clear();
    }
    EXPECT_EQ(disposals, (std::vector<QString>{"topValue", "middleValue:second", "middleValue:first", "baseValue"}));
}

namespace cycles {

// A const object at namespace scope can be named before its definition only through extern. The
// lambdas use the other holder when a build runs, by which time both have been initialized.
extern const ComputedHolder<int> cycleB;
const ComputedHolder<int> cycleA{"cycleA", [](Ref& ref) { return ref.watch(cycleB) + 1; }};
const ComputedHolder<int> cycleB{"cycleB", [](Ref& ref) { return ref.watch(cycleA) + 1; }};

// Uses read, which leaves no dependency behind, so the cycle has to be noticed from the build
// still being in progress and not from recorded watches.
const ComputedHolder<int> selfReader{"selfReader", [](Ref& ref) { return ref.read(selfReader) + 1; }};

// Needed for the same reason as in the pair above: each definition takes the address of the other
// holder.
extern const FutureHolder<int> waitsForA;
extern const FutureHolder<int> waitsForB;

// The two wait for each other.
QCoro::Task<int> waitForOther(Ref ref, const FutureHolder<int>* other) { co_return co_await ref.future(*other); }

const FutureHolder<int> waitsForA{"waitsForA", [](Ref& ref) { return waitForOther(ref, &waitsForB); }};
const FutureHolder<int> waitsForB{"waitsForB", [](Ref& ref) { return waitForOther(ref, &waitsForA); }};

} // namespace cycles

// The path starts at the holder whose request closes the ring. Reading cycleA builds it, it asks
// for cycleB, and cycleB asks for cycleA again, giving "cycleB -> cycleA -> cycleB". The observer
// hears three failures for five failing holders, since the outer holder of each pair only passes
// the error on.
TEST_F(StateContainerTest, DependencyCyclesFailWithAClearError)
{
    int reported = 0;
    StateContainer container(scheduler, {}, [&](const HolderFailure&) { ++reported; });
    struct Case {
        const char* what;
        std::function<void()> read;
        std::string path;
    };
    // The last case calls value() because an async holder keeps its failure in the state it
    // returns; the read alone would not throw.
    const std::vector<Case> cases = {
        {"two holders watching each other", [&] { container.read(cycles::cycleA); }, "cycleB -> cycleA -> cycleB"},
        {"a holder reading itself", [&] { container.read(cycles::selfReader); }, "selfReader -> selfReader"},
        {"two futures waiting for each other", [&] { container.read(cycles::waitsForA).value(); },
         "waitsForB -> waitsForA -> waitsForB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.read();
            ADD_FAILURE() << "no cycle error";
        } catch (const DependencyCycleError& e) {
            // Looks for the path within the message, so the wording around it may change without
            // breaking the test.
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(reported, 3) << "each cycle is reported once, where it was found";
}

namespace {

// Keeps the sink of each subscription in the order they were made, so the test can push values
// itself, including into a sink that has been replaced. cancels counts how often a stream was
// stopped.
struct TickProducer {
    std::vector<StreamSink<int>> sinks;
    int cancels = 0;
} ticks;

// The watched number is not used; it is there so that the test can force a rebuild, which returns
// a new stream with a new sink.
const StreamHolder<int> tickSource{"tick", [](Ref& ref) {
                                       ref.watch(numberSource);
                                       return Stream<int>([](StreamSink<int> sink) {
                                           ticks.sinks.push_back(sink);
                                           return [] { ++ticks.cancels; };
                                       });
                                   }};

} // namespace

// The loading state and four pushes make five events but only four entries, as the second 1 equals
// the first. An error does not end the stream: the 2 pushed after it is still delivered.
TEST_F(StateContainerTest, StreamHolderFollowsItsStreamAndCancelsItOnRebuild)
{
    ticks = {};
    StateContainer container(scheduler);
    std::vector<AsyncValue<int>> heard;
    auto subscription = container.listen(
        tickSource, [&](const AsyncValue<int>& next) { heard.push_back(next); }, true);
    ASSERT_EQ(ticks.sinks.size(), 1u);
    // A copy, because the vector may move its elements when the rebuild adds a second sink. Copies
    // share one state, so this one also turns inactive when the stream is cancelled.
    StreamSink<int> first = ticks.sinks[0];

    first.add(1);
    first.add(1);
    first.addError(std::make_exception_ptr(std::runtime_error("offline")));
    first.add(2);
    ASSERT_EQ(heard.size(), 4u) << "a repeated value is no change";
    EXPECT_TRUE(heard[0].isLoading());
    EXPECT_EQ(heard[1].dataValue(), 1);
    EXPECT_EQ(heard[2].errorMessage(), "offline");
    // The sink was given only the error; the name of the holder where it started is added on the
    // way.
    EXPECT_EQ(heard[2].where(), "tick");
    EXPECT_EQ(heard[3].dataValue(), 2);

    container.notifier(numberSource).setState(9);
    EXPECT_EQ(ticks.cancels, 1);
    ASSERT_EQ(ticks.sinks.size(), 2u);
    // Pushed into the sink of the cancelled stream, so it is ignored; the final read finds the 5
    // from the new sink.
    first.add(99);
    EXPECT_FALSE(first.isActive());
    ticks.sinks[1].add(5);
    EXPECT_EQ(container.read(tickSource).dataValue(), 5);

    subscription.close();
    // Kept alive by default: the stream stays open until the container goes.
    EXPECT_EQ(ticks.cancels, 1);
}

namespace {

// Its state comes from two sides: the slow build, and replace(), which sets a data value at once
// without running a build.
class SettingsNotifier : public AsyncNotifier<QString> {
public:
    void replace(const QString& value) { setState(AsyncValue<QString>::data(value)); }

protected:
    QCoro::Task<QString> build(Ref ref) override
    {
        ++builds["settings"];
        co_await ref.scheduler().sleep(50ms);
        co_return QStringLiteral("loaded");
    }
};

const AsyncNotifierHolder<SettingsNotifier> settingsSource{"settings"};
// Waiting for settings also makes them a dependency, so a later replacement runs this build again.
// The count goes up before the wait and so counts builds started, not finished.
QCoro::Task<QString> buildSurface(Ref ref)
{
    ++builds["surface"];
    const QString settings = co_await ref.future(settingsSource);
    co_return settings + "/tv";
}

const FutureHolder<QString> surfaceSource{"surface", [](Ref& ref) { return buildSurface(ref); }};

} // namespace

TEST_F(StateContainerTest, AsyncNotifierAndWaitingForTheNextDataValue)
{
    StateContainer container(scheduler);
    std::vector<AsyncValue<QString>> heard;
    auto subscription = container.listen(
        surfaceSource, [&](const AsyncValue<QString>& next) { heard.push_back(next); }, true);
    EXPECT_TRUE(container.read(surfaceSource).isLoading());

    scheduler.advance(50ms);
    EXPECT_EQ(container.read(surfaceSource).dataValue(), "loaded/tv");
    EXPECT_EQ(builds["surface"], 1) << "the value waited for settling does not rebuild the waiter";

    container.notifier(settingsSource).replace("desktop");
    // Settings already hold data, so the rebuilt surface does not have to suspend and its new
    // value is ready without moving the clock.
    EXPECT_EQ(container.read(surfaceSource).dataValue(), "desktop/tv");
    EXPECT_EQ(builds["surface"], 2);

    // A state set while a build runs wins over that build's later result.
    container.invalidateState(settingsSource);
    EXPECT_TRUE(container.read(settingsSource).isLoading());
    container.notifier(settingsSource).replace("mobile");
    // Lets the build started by the invalidation finish. Its "loaded" must not overwrite the
    // "mobile" that was set while it slept.
    scheduler.advance(50ms);
    EXPECT_EQ(container.read(settingsSource).dataValue(), "mobile");
    EXPECT_EQ(container.read(surfaceSource).dataValue(), "mobile/tv");
    // One build for the first load and one for the invalidation; neither call of replace() started
    // any.
    EXPECT_EQ(builds["settings"], 2);
    EXPECT_EQ(heard.back().dataValue(), "mobile/tv");
}

// The outcomes are declared outside the block because the container's destruction writes to them:
// releasing a holder settles its pending waiters with a DisposedHolderError, whose message
// contains "released".
TEST_F(StateContainerTest, ContainerDestroyedWhileBuildsAndWaitsArePending)
{
    Outcome<int> waited;
    Outcome<QString> settings;
    {
        StateContainer container(scheduler);
        container.notifier(numberSource).setState(3);
        auto subscription = container.listen(slowSquareSource, [](const AsyncValue<int>&) {});
        capture(container.future(slowSquareSource), &waited);
        capture(container.future(settingsSource), &settings);
    }
    EXPECT_TRUE(waited.done);
    EXPECT_NE(waited.error.indexOf("released"), -1) << waited.error.toStdString();
    EXPECT_TRUE(settings.done);
    // The builds still sleeping wake up later and find nothing to report to.
    scheduler.advance(1s);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

// A service is looked up by its type alone, so a struct made for this test cannot be mixed up with
// another one.
struct Workshop {
    QString name;
};

// The holder is local here, so it is declared before the containers and destroyed after them. A
// missing service shows only when a build asks for it: creating the second container succeeds and
// its read throws. With an override the build does not run, so no service is needed.
TEST_F(StateContainerTest, BuildsReachTheServicesTheContainerWasMadeWith)
{
    const ComputedHolder<QString> workshopName{"workshopName", [](Ref& ref) { return ref.services<Workshop>().name; }};
    Workshop workshop{"north"};
    StateContainer given(scheduler, {}, {}, ContainerServices::of(workshop));
    EXPECT_EQ(given.read(workshopName), "north");
    EXPECT_TRUE(given.allServices().has<Workshop>());
    EXPECT_FALSE(given.allServices().has<Profile>());

    StateContainer without(scheduler);
    EXPECT_THROW(without.read(workshopName), std::logic_error);
    EXPECT_EQ(StateContainer(scheduler, {workshopName.overrideWithValue("test")}).read(workshopName), "test");
}
