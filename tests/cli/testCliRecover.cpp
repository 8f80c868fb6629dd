/*
 * Tests vistrel-cli recover: with no ID it lists each left-behind document as one line of
 * tab-separated ID, name, frame count and time with its UTC offset; with an ID and an output it
 * writes the document as convert does and then deletes its recovery file. The fixture points
 * XDG_STATE_HOME at a temporary folder and keeps a TRecoveryStore on the recovery folder beneath
 * it. Documents are put there with Leave, slots made by store.Create stand for a Vistrel still
 * running, and damaged files, folders, links and sockets are planted by hand. Every refusal must
 * leave the recovery file, any existing output and stdout untouched.
 */
#include "cliRun.h"
#include "fileNames.h"
#include "localFiles.h"
#include "modelFixtures.h"
#include "testRecoveryFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// vistrel-cli finds the recovery folder as the program does, under
// $XDG_STATE_HOME, here a folder of the test's own.
class CliRecover : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the folder exists before the paths built on
    // it, and recovery before the store that uses it.
    TempFolder folder;
    // Held for the fixture's lifetime, so every RunCli in a test sees this state folder.
    ScopedVariable stateHome{"XDG_STATE_HOME", folder.Path("state")};
    QString recovery = folder.Path("state/vistrel/recovery");
    TRecoveryStore store{recovery};

    // Leaves a stopped document with one frame per duration, RepeatCount 4 so recover can be
    // checked to carry it, and a last change given in seconds since 1970 in UTC; returns the ID
    // LeaveDocument assigns.
    QString Leave(std::initializer_list<int> durations, const QString& name, int untitled,
                  qint64 secondsSince1970) {
        TAnimation animation;
        FillAnimation(animation, durations);
        animation.RepeatCount = 4;
        TRecoveryInfo info;
        info.FileName = name;
        info.UntitledNumber = untitled;
        info.LastChange = QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC);
        return LeaveDocument(store, animation, info);
    }
};

// Keeps empty parts, so "a\nb\n" splits into "a", "b" and a final "", which the listing checks
// count on.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Removes a file, a link or an empty folder.
void Remove(const QByteArray& path) {
    // unlink fails on a folder, and rmdir is then tried instead.
    if (::unlink(path.constData()) != 0)
        ::rmdir(path.constData());
}

} // namespace

TEST_F(CliRecover, ListsEveryStoppedDocumentOnALineAndSkipsDamagedFiles) {
    // An empty recovery folder lists nothing, not even a header.
    EXPECT_EQ(RunCli({"recover"}).out, "");

    const QString named =
        Leave({2, 0, 5}, FileNameFromBytes("/w/caf\xe9\tx.lcd"), 0, 1'800'000'000);
    const QString untitled = Leave({1}, QString(), 4, 1'800'000'600);
    // Written straight into the folder so it has a recovery name but not the expected content.
    ASSERT_TRUE(SaveRecoveryFile(recovery + "/broken.recovery", "not ours"));
    // A document still open in a running Vistrel is not left behind.
    const std::unique_ptr<TRecoverySlot> running = store.Create();
    // Its content is valid, so it can only be left out of the listing for being open.
    ASSERT_TRUE(running && running->Write(RecoveryFileBytes(TAnimation(), TRecoveryInfo())));

    const CliResult result = RunCli({"recover"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Skipped recovery file broken: not a Vistrel recovery file\n");
    const std::vector<std::string> lines = Split(result.out, '\n');
    ASSERT_EQ(lines.size(), 3u) << result.out; // two lines and the end
    EXPECT_EQ(lines[2], "");
    struct Expected {
        QString id;
        std::string name;
        std::string frames;
        qint64 seconds;
    };
    // The untitled document comes first as the later change: the listing runs newest first.
    const Expected expected[] = {{untitled, "Untitled4.lcd", "1", 1'800'000'600},
                                 // A tab in a name would end its field.
                                 {named, "/w/caf\xe9\\tx.lcd", "3", 1'800'000'000}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string> fields = Split(lines[static_cast<std::size_t>(i)], '\t');
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_EQ(fields[0], expected[i].id.toStdString());
        EXPECT_EQ(fields[1], expected[i].name);
        EXPECT_EQ(fields[2], expected[i].frames);
        // The time field is ISO 8601 and must name the same instant as the stored seconds.
        const QDateTime time =
            QDateTime::fromString(QString::fromStdString(fields[3]), Qt::ISODate);
        EXPECT_EQ(time.toSecsSinceEpoch(), expected[i].seconds) << fields[3];
    }
    // A skipped file is reported, never removed.
    EXPECT_EQ(ReadFile(recovery + "/broken.recovery"), QByteArray("not ours"));
}

TEST_F(CliRecover, WritesTheDocumentAsConvertDoesAndThenRemovesItsRecoveryFile) {
    const QString id = Leave({2, 0, 5}, QStringLiteral("/w/walk.lcd"), 0, 1'800'000'000);
    // The output is given as saved.vms but written as saved.LCD, and that is the path printed.
    const CliResult result = RunCli({"recover", id, folder.Path("saved.vms")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, (folder.Path("saved.LCD") + "\n").toStdString());
    TAnimation saved;
    ASSERT_TRUE(saved.LoadFromFile(folder.Path("saved.LCD")));
    // A zero duration survives the round trip.
    EXPECT_EQ(Durations(saved), (std::vector<int>{2, 0, 5}));
    EXPECT_EQ(saved.RepeatCount, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Marker(saved.Frame(i)), i);
    // After a successful write, the recovery file is gone and the listing is empty again.
    EXPECT_FALSE(LocalFileExists(recovery + "/" + id + ".recovery"));
    EXPECT_EQ(RunCli({"recover"}).out, "");
}

TEST_F(CliRecover, ADocumentThatCannotBeWrittenKeepsItsRecoveryFile) {
    TAnimation big;
    // 300 frames, more than an LCD file holds, so writing this one must fail.
    FillAnimation(big, 300);
    const QString bigId = LeaveDocument(store, big, TRecoveryInfo());
    const QString broken = recovery + "/broken.recovery";
    ASSERT_TRUE(SaveRecoveryFile(broken, "not ours"));
    const std::unique_ptr<TRecoverySlot> running = store.Create();
    // Same content as bigId but held by a live slot, so only its running state refuses it.
    ASSERT_TRUE(running && running->Write(RecoveryFileBytes(big, TRecoveryInfo())));
    const QString out = folder.Path("out.vms");
    struct Case {
        QStringList arguments;
        std::string err;
    };
    const Case cases[] = {
        {{"recover", bigId, out},
         "Unable to save out.LCD: an LCD file holds at most 255 frames, the animation has 300\n"},
        {{"recover", "nothing", out},
         "Unable to recover nothing: there is no recovery file of that ID\n"},
        {{"recover", running->Id(), out},
         "Unable to recover " + running->Id().toStdString() +
             ": it belongs to a Vistrel that is still running\n"},
        {{"recover", "broken", out}, "Unable to recover broken: not a Vistrel recovery file\n"},
        {{"recover", bigId, ""}, "Unable to save: the output file name is empty\n"},
        {{"recover", bigId}, "Wrong number of arguments for recover\n"},
    };
    // Taken before the runs, to show none of the refusals changed the file.
    const QByteArray bigBytes = ReadFile(recovery + "/" + bigId + ".recovery");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliResult result = RunCli(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        // Only the start of each message is fixed; more may follow it.
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
    }
    EXPECT_FALSE(LocalFileExists(folder.Path("out.LCD")));
    EXPECT_EQ(ReadFile(recovery + "/" + bigId + ".recovery"), bigBytes);
    EXPECT_EQ(ReadFile(broken), QByteArray("not ours"));
    // A running Vistrel's file is left in place as well.
    EXPECT_TRUE(LocalFileExists(running->FilePath()));
}

// Names are shown as they are spelled: nothing in one acts on the terminal or
// turns the line around. Times carry their offset from UTC.
TEST_F(CliRecover, TheListingEscapesControlAndDirectionCharactersAndGivesTheUtcOffset) {
    // A zone one hour ahead of UTC in winter, so the listing's offsets show as +01:00; tzset makes
    // the C time functions read the new TZ.
    const ScopedVariable zone("TZ", QStringLiteral("Europe/Paris"));
    ::tzset();
    const QString named =
        Leave({1},
              FileNameFromBytes("/w/\x1b[31mred\x07\r\b\x9b"
                                "a\\b") +
                  QChar(0x202E) + "gpj.lcd",
              0, QDateTime(QDate(2026, 12, 13), QTime(5, 54, 21), Qt::UTC).toSecsSinceEpoch());
    // Number 0 and time 0: the earliest time and an untitled number still to be shown as the
    // program opens it.
    const QString untitled = Leave({1, 1}, QString(), 0, 0);
    // Changed after the year 9999: a time no calendar shows.
    const QString future = Leave({1}, QStringLiteral("/w/future.lcd"), 0, 400'000'000'000'000);
    const CliResult result = RunCli({"recover"});
    ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(
        result.out,
        (future + "\t/w/future.lcd\t1\tunknown\n" + named +
         "\t/w/\\x1B[31mred\\x07\\r\\x08\\x9Ba\\\\b\\u202Egpj.lcd\t1\t2026-12-13T06:54:21+01:00\n" +
         // An untitled document kept with number 0 is Untitled1, as it opens.
         untitled + "\tUntitled1.lcd\t2\t1970-01-01T01:00:00+01:00\n")
            .toStdString());
}

TEST_F(CliRecover, AnOutputThatIsTheRecoveryFileItselfIsRefusedBeforeAnythingIsWritten) {
    const QString id = Leave({2, 0, 5}, QStringLiteral("/w/walk.lcd"), 0, 1'800'000'000);
    const QString file = recovery + "/" + id + ".recovery";
    const QByteArray kept = ReadFile(file);
    const QByteArray linked = FileNameToBytes(folder.Path("linked.lcd"));
    const QByteArray hard = FileNameToBytes(folder.Path("hard.lcd"));
    // A symbolic link and a hard link to the recovery file, both of which name it under another
    // path.
    ASSERT_EQ(::symlink(FileNameToBytes(file).constData(), linked.constData()), 0);
    ASSERT_EQ(::link(FileNameToBytes(file).constData(), hard.constData()), 0);
    for (const QString& out : {folder.Path("linked.lcd"), folder.Path("hard.lcd")}) {
        SCOPED_TRACE(out.toStdString());
        const CliResult result = RunCli({"recover", id, out});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Unable to save " + QFileInfo(out).fileName().toStdString() +
                                  ": it is the recovery file of " + id.toStdString() + " itself\n");
        // Neither link let anything be written through to the recovery file.
        EXPECT_EQ(ReadFile(file), kept);
    }
    // The document is still listed: the listing's first eight characters are its ID.
    EXPECT_EQ(RunCli({"recover"}).out.substr(0, 8), id.toStdString());
}

// The document's name on the output is part of the work: when it cannot be
// written, the user is told where the document went, and it stays recoverable.
TEST_F(CliRecover, AnOutputThatCannotBeWrittenKeepsTheRecoveryFile) {
    const QString id = Leave({2, 0, 5}, QStringLiteral("/w/walk.lcd"), 0, 1'800'000'000);
    std::ostringstream out;
    // A stream that fails every write stands for a stdout that cannot be written, after the
    // document itself has already been saved.
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    const QString target = folder.Path("saved.lcd");
    // Run directly rather than through RunCli, so the failing stream can be passed in.
    EXPECT_EQ(cli::Run({"recover", id, target}, out, err), 1);
    EXPECT_EQ(err.str(), "Recovered " + id.toStdString() + " into " + target.toStdString() +
                             ", but the output could not be written: the recovery file is kept\n"
                             "Unable to write the output\n");
    TAnimation saved;
    // The saved file is complete even though the run failed, and the recovery file is kept as
    // well.
    ASSERT_TRUE(saved.LoadFromFile(target));
    EXPECT_EQ(saved.FrameCount(), 3);
    EXPECT_TRUE(LocalFileExists(recovery + "/" + id + ".recovery"));
}

// Whatever is wrong, the listing and recover give the same reason.
TEST_F(CliRecover, TheListingAndRecoverGiveOneReasonForEachProblem) {
    // One good document, whose ID the folder cases below read back from the listing.
    Leave({1}, QStringLiteral("/w/walk.lcd"), 0, 1'800'000'000);
    const QByteArray folderBytes = FileNameToBytes(recovery);
    struct Case {
        const char* id;
        std::function<void(const QByteArray& path)> plant;
        std::string reason;
    };
    // Three things in the recovery folder under a recovery name that are not regular files: a
    // folder, a link to a path that does not exist, and a socket.
    const Case cases[] = {
        {"afolder", [](const QByteArray& p) { ASSERT_EQ(::mkdir(p.constData(), 0700), 0); },
         "Is a directory"},
        {"dangling",
         [](const QByteArray& p) { ASSERT_EQ(::symlink("/nowhere/at/all", p.constData()), 0); },
         "it is a symbolic link, which is not followed here"},
        {"asocket",
         [](const QByteArray& p) { ASSERT_EQ(::mknod(p.constData(), S_IFSOCK | 0600, 0), 0); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        c.plant(folderBytes + "/" + c.id + ".recovery");
        const CliResult listed = RunCli({"recover"});
        EXPECT_EQ(listed.status, 0);
        EXPECT_EQ(listed.err,
                  "Skipped recovery file " + std::string(c.id) + ": " + c.reason + "\n");
        const CliResult recovered = RunCli({"recover", c.id, folder.Path("out.lcd")});
        EXPECT_EQ(recovered.status, 1);
        EXPECT_EQ(recovered.err, "Unable to recover " + std::string(c.id) + ": " + c.reason + "\n");
        // Cleared so that each case's listing reports only its own planted entry.
        Remove(folderBytes + "/" + c.id + ".recovery");
    }

    // A folder that cannot be used is said so by both, and by the listing with
    // a failure, never as an empty list.
    const std::string folderName = recovery.toStdString();
    struct FolderCase {
        const char* name;
        std::function<void()> prepare;
        std::string reason;
    };
    // The recovery folder handed to a user ID not the test's, or made read-only.
    const FolderCase folderCases[] = {
        {"another user's", [&] { ASSERT_EQ(::chown(folderBytes.constData(), 12345, 12345), 0); },
         "it belongs to another user (user ID 12345)"},
        {"read-only", [&] { ASSERT_EQ(::chmod(folderBytes.constData(), 0500), 0); },
         "it is read-only"},
    };
    // Only the good document is left, so the listing's first line starts with its ID.
    const QString id = RunCli({"recover"}).out.substr(0, 8).c_str();
    for (const FolderCase& c : folderCases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const CliResult recovered = RunCli({"recover", id, folder.Path("out.lcd")});
        EXPECT_EQ(recovered.status, 1);
        EXPECT_EQ(recovered.err, "Unable to recover " + id.toStdString() +
                                     ": the recovery folder " + folderName + ": " + c.reason +
                                     "\n");
        EXPECT_FALSE(LocalFileExists(folder.Path("out.lcd")));
        // Owner and mode are put back after each case, so the next starts from a usable folder.
        ASSERT_EQ(::chown(folderBytes.constData(), ::geteuid(), ::getegid()), 0);
        ASSERT_EQ(::chmod(folderBytes.constData(), 0700), 0);
    }
    // Owned by another user again, to check that the listing fails rather than printing an empty
    // list.
    ASSERT_EQ(::chown(folderBytes.constData(), 12345, 12345), 0);
    const CliResult listed = RunCli({"recover"});
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "Unable to use the recovery folder " + folderName +
                              ": it belongs to another user (user ID 12345)\n");
    // Returned to the test's own user before the fixture is torn down.
    ASSERT_EQ(::chown(folderBytes.constData(), ::geteuid(), ::getegid()), 0);
}

// Recover saves as convert does: a read-only file is replaced only with --force,
// and stays read-only.
TEST_F(CliRecover, AReadOnlyOutputIsReplacedOnlyWithForce) {
    const QString id = Leave({2, 0, 5}, QStringLiteral("/w/walk.lcd"), 0, 1'800'000'000);
    const QString out = folder.Write("out.lcd", "old");
    // Read-only for everyone, which recover refuses to replace without --force.
    ASSERT_EQ(::chmod(FileNameToBytes(out).constData(), 0444), 0);
    const CliResult refused = RunCli({"recover", id, out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Unable to save out.lcd: the file is read-only\n");
    EXPECT_EQ(ReadFile(out), QByteArray("old"));
    EXPECT_TRUE(LocalFileExists(recovery + "/" + id + ".recovery"));
    // --force comes before the ID and output.
    const CliResult forced = RunCli({"recover", "--force", id, out});
    EXPECT_EQ(forced.status, 0) << forced.err;
    TAnimation saved;
    ASSERT_TRUE(saved.LoadFromFile(out));
    EXPECT_EQ(saved.FrameCount(), 3);
    EXPECT_FALSE(LocalFileExists(recovery + "/" + id + ".recovery"));
    struct stat info {};
    ASSERT_EQ(::stat(FileNameToBytes(out).constData(), &info), 0);
    // After the forced replace the mode is still 0444.
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}
