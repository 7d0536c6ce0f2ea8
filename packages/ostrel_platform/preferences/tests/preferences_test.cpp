// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"
#include "preferences/preferences.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>
#include <grp.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ostrel;
using namespace std::chrono_literals;

namespace {

// Gives empty bytes both for an empty file and for one that cannot be opened, so the tests that
// need a file to be gone ask QFile::exists instead.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mask drops the file type bits: a regular file whose st_mode is 0100600 answers 0600. A path
// that cannot be examined answers -1, which equals no real mode, so a comparison with it fails
// instead of passing by accident.
int modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// The warnings of the preferences category while it lives.
class WarningCapture {
public:
    // Asks the log again on each call, so a test can read it early and later and see that one
    // warning was not followed by a second.
    QStringList lines() const { return m_log.messages("ostrel.preferences", QtWarningMsg); }

private:
    test::LogCapture m_log;
};

// googletest builds a new fixture for each test, so files, time and pending timers do not carry
// over from one test to the next. Stores opened in a test body are destroyed before the fixture,
// while the folder and the scheduler they use still exist.
class PreferencesTest : public ::testing::Test {
protected:
    // Each call builds a separate store that loads the file afresh. Calling it again with the same
    // name is how the tests see what is on disk rather than what the first store holds in memory.
    // Stores opened this way share one scheduler, so its pendingCount() covers all of them.
    std::unique_ptr<Preferences> open(const QString& name = QStringLiteral("preferences.json"))
    {
        return std::make_unique<Preferences>(temp.file(name), scheduler, clock);
    }
    QString path(const QString& name = QStringLiteral("preferences.json")) const { return temp.file(name); }
    // Folders are listed too, because what gets moved aside can be a folder. The result holds bare
    // names without the directory, to be compared with QFileInfo::fileName().
    QStringList asideFiles() const
    {
        return QDir(temp.path()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files | QDir::Dirs | QDir::Hidden);
    }
    // Permission bits do not stop root: the check runs in a child that dropped to an
    // unprivileged user owning the folder.
    void expectAsUnprivilegedOwner(const std::function<bool()>& check)
    {
        // The check answers with a bool because it may run in a forked child, where a googletest
        // failure would be recorded in the child's memory and lost. Changes it makes to files are
        // seen by the parent afterwards; changes to the fixture's objects are not.
        constexpr uid_t nobody = 65534;
        // Done before the fork, while the process is still root: afterwards the child could not
        // take ownership of the folder, and without it could not create or rename files there.
        ASSERT_EQ(::chown(QFile::encodeName(temp.path()).constData(), nobody, nobody), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The user id has to go last, since dropping it gives up the right to change the
            // groups. Leaving through _exit skips destructors and exit handlers, so the child does
            // not remove the temporary folder that the parent goes on using. Status 2 means the
            // privileges could not be dropped, 1 that the check failed.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(2);
            ::_exit(check() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // WIFEXITED comes first because the exit status means something only for a child that
        // ended by itself; one killed by a signal counts as a failure.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }

    test::TempDir temp;
    // This instant also fixes the aside names the tests expect, which end in "20260101-000000".
    FakeClock clock{Micros(1'767'225'600'000'000)}; // 2026-01-01T00:00:00Z
    // Declared after the clock because it is built from it, and members are initialised in
    // declaration order.
    FakeScheduler scheduler{clock};
};

} // namespace

TEST_F(PreferencesTest, EveryTypeRoundTripsThroughTheFileIntoASecondInstance)
{
    // The extremes show that integers do not pass through a double on the way. A double has 53
    // significant bits, so 9223372036854775807 would come back rounded to 9223372036854775808,
    // which no longer fits in a qint64.
    const qint64 big = std::numeric_limits<qint64>::max();
    const qint64 small = std::numeric_limits<qint64>::min();
    {
        // The inner scope destroys this store before the second one opens, so the values checked
        // below can only come from the file.
        auto prefs = open();
        prefs->setText(QStringLiteral("settings.locale"), QStringLiteral("fr"));
        prefs->setText(QStringLiteral("text.unicode"), QStringLiteral("L’été « 東京 » 🎬"));
        prefs->setText(QStringLiteral("text.empty"), QString());
        prefs->setBool(QStringLiteral("settings.privacy.crashReports"), false);
        prefs->setInteger(QStringLiteral("int.max"), big);
        prefs->setInteger(QStringLiteral("int.min"), small);
        prefs->setInteger(QStringLiteral("int.micros"), 1'767'225'600'123'457);
        prefs->setDouble(QStringLiteral("double.whole"), 3.0);
        prefs->setDouble(QStringLiteral("double.fraction"), 0.1);
        prefs->setDouble(QStringLiteral("double.large"), -1.5e300);
        prefs->setTextList(QStringLiteral("list"), {QStringLiteral("a"), QString(), QStringLiteral("ç")});
        prefs->setTextList(QStringLiteral("list.empty"), {});
        prefs->flush();
    }
    auto again = open();
    EXPECT_EQ(again->readText(QStringLiteral("settings.locale")), QStringLiteral("fr"));
    EXPECT_EQ(again->readText(QStringLiteral("text.unicode")), QStringLiteral("L’été « 東京 » 🎬"));
    // An empty optional is unequal to any value, so this tells a stored empty text from a missing
    // key. The same holds for the stored false and the empty list below.
    EXPECT_EQ(again->readText(QStringLiteral("text.empty")), QString());
    EXPECT_EQ(again->readBool(QStringLiteral("settings.privacy.crashReports")), false);
    EXPECT_EQ(again->readInteger(QStringLiteral("int.max")), big);
    EXPECT_EQ(again->readInteger(QStringLiteral("int.min")), small);
    EXPECT_EQ(again->readInteger(QStringLiteral("int.micros")), 1'767'225'600'123'457);
    EXPECT_EQ(again->readDouble(QStringLiteral("double.whole")), 3.0);
    EXPECT_EQ(again->readDouble(QStringLiteral("double.fraction")), 0.1);
    EXPECT_EQ(again->readDouble(QStringLiteral("double.large")), -1.5e300);
    EXPECT_EQ(again->readTextList(QStringLiteral("list")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("ç")}));
    EXPECT_EQ(again->readTextList(QStringLiteral("list.empty")), QStringList());
    // A whole double stays a double, not an integer.
    EXPECT_EQ(again->readInteger(QStringLiteral("double.whole")), std::nullopt);
    // One key for each setter call above, so no entry was dropped or added on the way through the
    // file.
    EXPECT_EQ(again->keys().size(), 12);
}

TEST_F(PreferencesTest, GetterOfAnotherTypeAnswersAbsent)
{
    auto prefs = open();
    struct Stored {
        const char* type;
        std::function<void(const QString&)> set;
    };
    // The values are ones a lenient getter would gladly convert: "1", true, 1, 1.0 and a list
    // holding "1". A getter that converted would answer for more than one row and fail the
    // comparisons below.
    const std::vector<Stored> stored = {
        {"text", [&](const QString& k) { prefs->setText(k, QStringLiteral("1")); }},
        {"bool", [&](const QString& k) { prefs->setBool(k, true); }},
        {"integer", [&](const QString& k) { prefs->setInteger(k, 1); }},
        {"double", [&](const QString& k) { prefs->setDouble(k, 1.0); }},
        {"textList", [&](const QString& k) { prefs->setTextList(k, {QStringLiteral("1")}); }},
    };
    for (const Stored& entry : stored) {
        SCOPED_TRACE(entry.type);
        const QString key = QStringLiteral("k");
        // The key is the same on each pass, so a setter also has to replace a value of the
        // previous type: after the integer pass, readBool() must no longer find the true stored
        // before it.
        entry.set(key);
        const std::string type = entry.type;
        EXPECT_EQ(prefs->readText(key).has_value(), type == "text");
        EXPECT_EQ(prefs->readBool(key).has_value(), type == "bool");
        EXPECT_EQ(prefs->readInteger(key).has_value(), type == "integer");
        EXPECT_EQ(prefs->readDouble(key).has_value(), type == "double");
        EXPECT_EQ(prefs->readTextList(key).has_value(), type == "textList");
        // Presence does not depend on the type, unlike the getters.
        EXPECT_TRUE(prefs->contains(key));
    }
    EXPECT_EQ(prefs->readText(QStringLiteral("missing")), std::nullopt);
    EXPECT_FALSE(prefs->contains(QStringLiteral("missing")));
}

TEST_F(PreferencesTest, EntriesThisBuildCannotReadAnswerAbsentAndAreWrittenBack)
{
    // A readable entry is an object whose single member names the type. The others are well-formed
    // JSON that breaks this in different ways: a tag whose content has another type, a fraction
    // tagged as integer, a list with a number in it, a bare string, and a tag no getter knows.
    const QByteArray file = R"({"format": 1, "values": {
        "good": {"text": "kept"},
        "bool.as.text": {"bool": "yes"},
        "integer.fraction": {"integer": 2.5},
        "list.mixed": {"textList": ["a", 3]},
        "plain": "not wrapped",
        "future": {"bytes": "AAEC"}
    }})";
    temp.write(QStringLiteral("preferences.json"), file);
    {
        auto prefs = open();
        // The file parses and its frame is right, so entries that merely make no sense here do not
        // count as damage.
        EXPECT_TRUE(prefs->movedAsidePath().isEmpty());
        EXPECT_EQ(prefs->readText(QStringLiteral("good")), QStringLiteral("kept"));
        // Neither the tag nor the content decides alone: {"bool": "yes"} is readable neither as a
        // bool nor as a text.
        EXPECT_EQ(prefs->readBool(QStringLiteral("bool.as.text")), std::nullopt);
        EXPECT_EQ(prefs->readText(QStringLiteral("bool.as.text")), std::nullopt);
        EXPECT_EQ(prefs->readInteger(QStringLiteral("integer.fraction")), std::nullopt);
        EXPECT_EQ(prefs->readDouble(QStringLiteral("integer.fraction")), std::nullopt);
        EXPECT_EQ(prefs->readTextList(QStringLiteral("list.mixed")), std::nullopt);
        EXPECT_EQ(prefs->readText(QStringLiteral("plain")), std::nullopt);
        EXPECT_TRUE(prefs->contains(QStringLiteral("future")));
        // Changes one entry so that there is something to write; the rewrite then has to carry the
        // five unreadable entries along.
        prefs->setText(QStringLiteral("good"), QStringLiteral("changed"));
        prefs->flush();
    }
    const QJsonObject values =
        QJsonDocument::fromJson(readAll(path())).object().value(QStringLiteral("values")).toObject();
    EXPECT_EQ(values.value(QStringLiteral("good")).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("changed"));
    EXPECT_EQ(values.value(QStringLiteral("future")).toObject().value(QStringLiteral("bytes")).toString(),
              QStringLiteral("AAEC"));
    EXPECT_EQ(values.value(QStringLiteral("plain")).toString(), QStringLiteral("not wrapped"));
    // The changed entry plus the five that no getter could read.
    EXPECT_EQ(values.size(), 6);
}

TEST_F(PreferencesTest, KeysByPrefixRemoveAndClear)
{
    auto prefs = open();
    // The bare "live" tells a prefix with the dot from one without: "live." matches four of these
    // keys, "live" matches five.
    for (const char* key : {"live.groupPreferences.v1.a", "live.groupPreferences.v1.b",
                            "live.groupPreferences.dirty.v1.a", "live.zapHistory.v1.x", "settings.locale", "live"})
        prefs->setBool(QString::fromLatin1(key), true);

    EXPECT_EQ(
        prefs->keys(QStringLiteral("live.groupPreferences.v1.")),
        (QStringList{QStringLiteral("live.groupPreferences.v1.a"), QStringLiteral("live.groupPreferences.v1.b")}));
    EXPECT_EQ(prefs->keys(QStringLiteral("live.")).size(), 4);
    EXPECT_EQ(prefs->keys(QStringLiteral("nothing.")), QStringList());
    const QStringList all = prefs->keys();
    EXPECT_EQ(all.size(), 6);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));

    // keys() returns a list of its own, so removing entries does not disturb the loop. It covers
    // three keys, the "dirty" one included, which leaves "live" and "live.zapHistory.v1.x".
    for (const QString& key : prefs->keys(QStringLiteral("live.groupPreferences.")))
        prefs->remove(key);
    EXPECT_EQ(prefs->keys(QStringLiteral("live")),
              (QStringList{QStringLiteral("live"), QStringLiteral("live.zapHistory.v1.x")}));
    // Removing an absent key must simply do nothing, without throwing.
    prefs->remove(QStringLiteral("never.there"));

    prefs->clear();
    EXPECT_TRUE(prefs->keys().isEmpty());
    prefs->flush();
    EXPECT_TRUE(open(QStringLiteral("preferences.json"))->keys().isEmpty());
}

TEST_F(PreferencesTest, ChangedIsSignalledOncePerRealChange)
{
    auto prefs = open();
    QStringList seen;
    // The slot runs inside the setter, so the text it records shows the state at the moment of the
    // signal. The dash stands for a key that is gone and also for one that holds a number, since
    // readText() is absent for both.
    QObject::connect(prefs.get(), &Preferences::changed, [&](const QString& key) {
        // Slots read the new state.
        seen.append(key + QLatin1Char('=') + prefs->readText(key).value_or(QStringLiteral("-")));
    });
    prefs->setText(QStringLiteral("a"), QStringLiteral("1"));
    prefs->setText(QStringLiteral("a"), QStringLiteral("1")); // unchanged
    prefs->setText(QStringLiteral("a"), QStringLiteral("2"));
    prefs->setInteger(QStringLiteral("n"), 1);
    prefs->setDouble(QStringLiteral("n"), 1.0); // another type is a change
    prefs->remove(QStringLiteral("a"));
    prefs->remove(QStringLiteral("a")); // already gone
    prefs->setText(QStringLiteral("b"), QStringLiteral("3"));
    // Clearing signals each remaining key, in ascending order: "b", then "n". The second call
    // finds nothing left and stays silent.
    prefs->clear();
    prefs->clear();
    // Ten calls above give eight entries: the repeated setText, the repeated remove and the second
    // clear add none, while the first clear adds two.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a=1"), QStringLiteral("a=2"), QStringLiteral("n=-"),
                                 QStringLiteral("n=-"), QStringLiteral("a=-"), QStringLiteral("b=3"),
                                 QStringLiteral("b=-"), QStringLiteral("n=-")}));
}

TEST_F(PreferencesTest, WritesAreReadableAtOnceAndCoalescedOnDisk)
{
    auto prefs = open();
    prefs->setInteger(QStringLiteral("count"), 1);
    EXPECT_EQ(prefs->readInteger(QStringLiteral("count")), 1);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(prefs->hasUnsavedChanges());

    // With a delay of 200 ms, the first change comes at 0, the next two at 100 and the write is
    // due at 200. If a later change restarted the timer, the write would slip to 300 and the
    // checks after the second half would fail.
    scheduler.advance(Preferences::kWriteDelay / 2);
    prefs->setInteger(QStringLiteral("count"), 2);
    prefs->setText(QStringLiteral("other"), QStringLiteral("x"));
    EXPECT_EQ(scheduler.pendingCount(), 1) << "one write for the whole burst";
    EXPECT_FALSE(QFile::exists(path()));

    // The burst is on disk within the delay counted from its first change.
    scheduler.advance(Preferences::kWriteDelay / 2);
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    // A second store reads the disk, so this shows that the single write carried the latest value,
    // 2, and not the one that started the timer.
    EXPECT_EQ(open(QStringLiteral("preferences.json"))->readInteger(QStringLiteral("count")), 2);
    EXPECT_EQ(scheduler.pendingCount(), 0);

    // Nothing changed: no write is scheduled and the file is not rewritten.
    prefs->setInteger(QStringLiteral("count"), 2);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(PreferencesTest, FlushAndDestructionPutPendingChangesOnDisk)
{
    auto prefs = open();
    prefs->setText(QStringLiteral("flushed"), QStringLiteral("yes"));
    prefs->flush();
    EXPECT_EQ(scheduler.pendingCount(), 0) << "flush takes over the pending write";
    EXPECT_EQ(open(QStringLiteral("preferences.json"))->readText(QStringLiteral("flushed")), QStringLiteral("yes"));

    prefs->setText(QStringLiteral("atExit"), QStringLiteral("yes"));
    // No flush and no advance of the scheduler here, so the write can only come from the
    // destructor.
    prefs.reset();
    EXPECT_EQ(open(QStringLiteral("preferences.json"))->readText(QStringLiteral("atExit")), QStringLiteral("yes"));
}

TEST_F(PreferencesTest, PendingChangesAreSavedWhenTheApplicationIsAboutToQuit)
{
    auto prefs = open();
    prefs->setText(QStringLiteral("k"), QStringLiteral("v"));
    // Invoking the signal by name runs the slots connected to it before the call returns, and the
    // test process carries on. It needs a live QCoreApplication, hence the check on the result.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    // Neither flush() nor the timer ran, and the store is still alive, so it was the signal that
    // saved the change.
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    EXPECT_EQ(open()->readText(QStringLiteral("k")), QStringLiteral("v"));
}

TEST_F(PreferencesTest, FileIsOwnerOnlyAndAnOpenFileIsClosedToOthers)
{
    auto prefs = open();
    prefs->setText(QStringLiteral("secure.session.fallback.session.accessToken"), QStringLiteral("t"));
    prefs->flush();
    EXPECT_EQ(modeOf(path()), 0600);
    prefs.reset();

    // Loosens the mode while no store is open. The next check comes before any write, so opening
    // the file must be enough to tighten it; the last one shows that replacing the file keeps it
    // tight.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    auto reopened = open();
    EXPECT_EQ(modeOf(path()), 0600);
    reopened->setBool(QStringLiteral("x"), true);
    reopened->flush();
    EXPECT_EQ(modeOf(path()), 0600);
}

TEST_F(PreferencesTest, MissingFolderIsCreatedPrivate)
{
    const QString nested = QStringLiteral("deeper/still/preferences.json");
    auto prefs = open(nested);
    prefs->setBool(QStringLiteral("x"), true);
    // A umask such as 077 would turn a careless 0777 folder into 0700 by itself and hide the
    // mistake. With 0, the modes below are those the store asked for. The umask belongs to the
    // whole process, so it is put back right after the flush.
    const mode_t previous = ::umask(0);
    prefs->flush();
    ::umask(previous);
    EXPECT_EQ(modeOf(path(nested)), 0600);
    EXPECT_EQ(modeOf(temp.file(QStringLiteral("deeper/still"))), 0700);
    EXPECT_EQ(modeOf(temp.file(QStringLiteral("deeper"))), 0700);
}

TEST_F(PreferencesTest, DamagedFileIsMovedAsideKeptAndNeverOverwritten)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The first three are not JSON at all; the other four parse but lack the expected frame. The
    // binary case passes its length because its first byte is zero, where a plain literal would
    // end.
    const Case cases[] = {
        {"truncated JSON", R"({"format": 1, "values": {"settings.locale": {"text": "f)"},
        {"empty file", ""},
        {"binary", QByteArray("\x00\xff\xfe garbage", 12)},
        {"array at the top", "[1, 2, 3]"},
        {"flat object without format", R"({"settings.locale": "fr"})"},
        {"unknown format", R"({"format": 2, "values": {}})"},
        {"values not an object", R"({"format": 1, "values": []})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own folder: the clock stands still, so in a shared one the aside
        // name would already be taken from the second case on and the exact name expected below
        // would not fit.
        test::TempDir dir;
        const QString file = dir.write(QStringLiteral("preferences.json"), c.bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        WarningCapture warnings;
        {
            Preferences prefs(file, scheduler, clock);
            EXPECT_TRUE(prefs.keys().isEmpty());
            const QString aside = prefs.movedAsidePath();
            ASSERT_FALSE(aside.isEmpty());
            EXPECT_EQ(aside, file + QStringLiteral(".damaged-20260101-000000"));
            EXPECT_EQ(readAll(aside), c.bytes);
            EXPECT_EQ(modeOf(aside), 0600) << "it may hold fallback secrets";
            // The file was moved, not copied, which leaves the path free for the write further
            // down.
            EXPECT_FALSE(QFile::exists(file));
            ASSERT_EQ(warnings.lines().size(), 1);
            EXPECT_TRUE(warnings.lines().first().contains(aside));

            prefs.setText(QStringLiteral("settings.locale"), QStringLiteral("en"));
            prefs.flush();
            // Compared again after the flush, to show that the new file went to the original path
            // and left the damaged bytes alone.
            EXPECT_EQ(readAll(aside), c.bytes);
        }
        Preferences reopened(file, scheduler, clock);
        EXPECT_TRUE(reopened.movedAsidePath().isEmpty());
        EXPECT_EQ(reopened.readText(QStringLiteral("settings.locale")), QStringLiteral("en"));
    }
}

TEST_F(PreferencesTest, AValueThatCannotBeReadCostsThatValueAloneAndACopyKeepsIt)
{
    // Well-formed JSON, yet nested deeper than Qt's parser accepts, so only the depth makes it
    // unreadable.
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    struct Case {
        const char* name;
        QByteArray member;
    };
    // A lone byte 0xe9 is a Latin-1 letter but only the beginning of a sequence in UTF-8, and 0xff
    // does not occur in UTF-8 at all. The last case is a misspelt literal that would make a strict
    // parse reject the whole document.
    const Case cases[] = {
        {"text that is not UTF-8", "\"bad\": {\"text\": \"caf\xe9\"}"},
        {"a key that is not UTF-8", "\"b\xff\": {\"text\": \"x\"}"},
        {"a value nested 5,000 levels deep", "\"bad\": {\"textList\": " + deep + "}"},
        {"a value that is no JSON", "\"bad\": {\"bool\": tru}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The bad member sits between two good ones, so keeping what comes before it is not
        // enough: reading has to resume behind it to find "count".
        const QByteArray bytes = "{\"format\": 1, \"values\": {\n  \"settings.locale\": {\"text\": \"fr\"},\n  " +
                                 c.member + ",\n  \"count\": {\"integer\": 3}\n}}\n";
        const QString file = dir.write(QStringLiteral("preferences.json"), bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        WarningCapture warnings;
        {
            Preferences prefs(file, scheduler, clock);
            EXPECT_EQ(prefs.keys(), QStringList({QStringLiteral("count"), QStringLiteral("settings.locale")}));
            EXPECT_EQ(prefs.readText(QStringLiteral("settings.locale")), QStringLiteral("fr"));
            EXPECT_EQ(prefs.readInteger(QStringLiteral("count")), 3);
            const QString aside = prefs.movedAsidePath();
            EXPECT_EQ(aside, file + QStringLiteral(".damaged-20260101-000000"));
            EXPECT_EQ(readAll(aside), bytes);
            EXPECT_EQ(modeOf(aside), 0600) << "it may hold fallback secrets";
            // Until the other values are written back, the file itself stays as it was.
            EXPECT_EQ(readAll(file), bytes);
            EXPECT_EQ(modeOf(file), 0600);
            ASSERT_EQ(warnings.lines().size(), 1);
            EXPECT_TRUE(warnings.lines().first().contains(aside));
            // No setter was called. Dropping the unreadable value at opening already counts as an
            // unsaved change, and the ordinary delay writes it out.
            scheduler.advance(Preferences::kWriteDelay);
            EXPECT_FALSE(prefs.hasUnsavedChanges());
        }
        const QJsonDocument written = QJsonDocument::fromJson(readAll(file));
        EXPECT_EQ(written.object().value(QStringLiteral("values")).toObject().size(), 2);
        Preferences reopened(file, scheduler, clock);
        // The rewritten file holds only readable values, so opening it again makes no second copy
        // and, as checked below, logs no second warning.
        EXPECT_TRUE(reopened.movedAsidePath().isEmpty());
        EXPECT_EQ(reopened.readText(QStringLiteral("settings.locale")), QStringLiteral("fr"));
        EXPECT_EQ(reopened.readInteger(QStringLiteral("count")), 3);
        EXPECT_EQ(warnings.lines().size(), 1);
    }
}

TEST_F(PreferencesTest, EachDamagedFileGetsItsOwnAsideName)
{
    // The temporary store is gone at the end of the next statement, so nothing holds the path when
    // the second damaged file is written there.
    temp.write(QStringLiteral("preferences.json"), "{broken");
    const QString first = open()->movedAsidePath();
    temp.write(QStringLiteral("preferences.json"), "{broken again");
    const QString second = open()->movedAsidePath();
    // Both are found at the same instant of the fake clock, so the timestamp alone would give the
    // same name twice and the first file would be at risk of being replaced.
    EXPECT_NE(first, second);
    EXPECT_EQ(readAll(first), QByteArray("{broken"));
    EXPECT_EQ(readAll(second), QByteArray("{broken again"));
    EXPECT_EQ(asideFiles().size(), 2);
}

TEST_F(PreferencesTest, UnreadablePathIsMovedAsideAndTheStoreStartsEmpty)
{
    // A folder where the file should be cannot be read as one, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("/inside")));
    WarningCapture warnings;
    auto prefs = open();
    EXPECT_TRUE(prefs->keys().isEmpty());
    // The folder inside shows that the whole tree was renamed, not just an empty folder created
    // under the new name.
    EXPECT_TRUE(QFileInfo(prefs->movedAsidePath() + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(warnings.lines().size(), 1);
    prefs->setBool(QStringLiteral("x"), true);
    EXPECT_NO_THROW(prefs->flush());
    EXPECT_TRUE(QFileInfo(path()).isFile());
}

TEST_F(PreferencesTest, FileWithoutReadPermissionIsMovedAside)
{
    const QByteArray bytes = R"({"format": 1, "values": {"a": {"bool": true}}})";
    temp.write(QStringLiteral("preferences.json"), bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0), 0);
    // Returns its verdict instead of using EXPECT so that it can serve in this process and in the
    // forked child alike. Moving the file works without read permission because a rename needs
    // rights on the folder, not on the file.
    const auto opensEmptyAndMovesAside = [this] {
        auto prefs = open();
        return !prefs->contains(QStringLiteral("a")) && !prefs->movedAsidePath().isEmpty();
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(opensEmptyAndMovesAside());
    } else {
        // A failed ASSERT inside the helper only leaves the helper; this wrapper stops the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(expectAsUnprivilegedOwner(opensEmptyAndMovesAside));
    }
    const QString aside = path() + QStringLiteral(".damaged-20260101-000000");
    ASSERT_EQ(asideFiles(), QStringList{QFileInfo(aside).fileName()});
    ::chmod(QFile::encodeName(aside).constData(), 0600);
    EXPECT_EQ(readAll(aside), bytes);
}

TEST_F(PreferencesTest, DamagedFileThatCannotBeMovedIsLeftUntouchedAndChangesStayInMemory)
{
    // The aside name would exceed the longest file name the system allows, so the rename fails.
    const QString name = QString(240, QLatin1Char('p')) + QStringLiteral(".json");
    // The name is 245 bytes long and the ".damaged-" suffix with its timestamp adds 24, which
    // makes 269, above the usual limit of 255. The file itself can therefore exist while its aside
    // name cannot.
    const QByteArray bytes = "{damaged";
    temp.write(name, bytes);
    WarningCapture warnings;
    {
        auto prefs = open(name);
        EXPECT_TRUE(prefs->movedAsidePath().isEmpty());
        EXPECT_EQ(warnings.lines().size(), 1);
        prefs->setText(QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_EQ(prefs->readText(QStringLiteral("k")), QStringLiteral("v"));
        EXPECT_THROW(prefs->flush(), PreferencesError);
        EXPECT_TRUE(prefs->hasUnsavedChanges());
        // Lets the timed write have its turn too. With the flush before it and the destructor
        // after it, three chances to write must all leave the damaged file as it was.
        scheduler.advance(Preferences::kWriteDelay);
    }
    EXPECT_EQ(readAll(path(name)), bytes);
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(PreferencesTest, WriteFailureIsReportedAndRetriedLater)
{
    // The folder of the file is a plain file for now.
    const QString blocker = temp.write(QStringLiteral("blocker"), "x");
    const QString name = QStringLiteral("blocker/preferences.json");
    WarningCapture warnings;
    // A path that leads through a plain file fails for root as well, so this test needs no
    // unprivileged child.
    auto prefs = open(name);
    prefs->setText(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_THROW(prefs->flush(), PreferencesError);
    EXPECT_EQ(prefs->readText(QStringLiteral("k")), QStringLiteral("v"));

    prefs->setText(QStringLiteral("k"), QStringLiteral("w"));
    scheduler.advance(Preferences::kWriteDelay);
    // The count starts before the store was opened, so it also shows that opening it and the flush
    // that threw did not add warnings of their own.
    EXPECT_EQ(warnings.lines().size(), 1) << "a failed timed write is logged, not thrown";

    // With the blocker gone, the same flush can create the folder and write the latest value, "w",
    // which the failures had left pending.
    ASSERT_TRUE(QFile::remove(blocker));
    EXPECT_NO_THROW(prefs->flush());
    EXPECT_EQ(open(name)->readText(QStringLiteral("k")), QStringLiteral("w"));
}

TEST_F(PreferencesTest, ReadOnlyFileIsReportedOnceAndWritesKeepBeingTried)
{
    const auto check = [this]() -> bool {
        bool ok = true;
        // The condition is worked out before the call, so steps such as chmod still run after an
        // earlier one has failed; only the verdict is remembered.
        const auto expect = [&ok](bool condition) { ok = ok && condition; };
        {
            auto prefs = open();
            prefs->setText(QStringLiteral("k"), QStringLiteral("v"));
            prefs->flush();
        }
        // Opening must leave 0400 as it is: it grants nothing to others, and adding the write bit
        // would let the write below succeed.
        expect(::chmod(QFile::encodeName(path()).constData(), 0400) == 0);
        WarningCapture warnings;
        auto prefs = open();
        prefs->setText(QStringLiteral("k"), QStringLiteral("w"));
        scheduler.advance(Preferences::kWriteDelay);
        // Together with the first timed write, this gives room for several failed attempts, which
        // must share a single warning.
        for (int i = 0; i < 3; ++i)
            scheduler.advance(Preferences::kRetryDelay);
        expect(warnings.lines().size() == 1);
        expect(prefs->hasUnsavedChanges());

        expect(::chmod(QFile::encodeName(path()).constData(), 0600) == 0);
        // No setter and no flush here: the retry timer alone has to notice that the file can be
        // written again.
        scheduler.advance(Preferences::kRetryDelay);
        expect(!prefs->hasUnsavedChanges());
        expect(open(QStringLiteral("preferences.json"))->readText(QStringLiteral("k")) == QStringLiteral("w"));
        expect(warnings.lines().size() == 1);
        return ok;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    expectAsUnprivilegedOwner(check);
}

TEST_F(PreferencesTest, InvalidWritesAreRefusedAndChangeNothing)
{
    auto prefs = open();
    // A valid value is stored first so that the checks at the end can tell a refused write from
    // one that erased or replaced it.
    prefs->setDouble(QStringLiteral("d"), 1.5);
    EXPECT_THROW(prefs->setDouble(QStringLiteral("d"), std::nan("")), std::invalid_argument);
    EXPECT_THROW(prefs->setDouble(QStringLiteral("d"), std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(prefs->setText(QString(), QStringLiteral("v")), std::invalid_argument);
    EXPECT_EQ(prefs->readDouble(QStringLiteral("d")), 1.5);
    // The refused empty key must not have left an entry behind either.
    EXPECT_EQ(prefs->keys(), QStringList{QStringLiteral("d")});
}
