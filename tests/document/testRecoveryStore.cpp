#include "fileNames.h"
#include "modelFixtures.h"
#include "testRecoveryFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utime.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

TRecoveryInfo Named(const QString& name, qint64 msecs) {
    TRecoveryInfo info;
    info.FileName = name;
    info.CurrentFrame = 0;
    info.LastChange = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return info;
}

QStringList Ids(const std::vector<TRecoveryEntry>& entries) {
    QStringList ids;
    for (const TRecoveryEntry& entry : entries)
        ids << entry.Id;
    return ids;
}

class RecoveryStore : public ::testing::Test {
protected:
    TempFolder folder;
    QString recovery = folder.Path("state/vistrel/recovery");

    QByteArray Bytes(const QString& name) const { return FileNameToBytes(recovery + "/" + name); }
};

mode_t ModeOf(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 ? info.st_mode : 0;
}

// A user ID no account on the machine has.
constexpr uid_t OtherUser = 12345;

} // namespace

TEST(RecoveryFolder, IsUnderTheStateFolderOfTheDesktop) {
    struct Case {
        std::optional<QString> stateHome;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("/data/state/"), QStringLiteral("/data/state/vistrel/recovery")},
        {std::nullopt, QStringLiteral("/home/ann/.local/state/vistrel/recovery")},
        {QString(), QStringLiteral("/home/ann/.local/state/vistrel/recovery")},
        // Desktops ignore a relative folder.
        {QStringLiteral("state"), QStringLiteral("/home/ann/.local/state/vistrel/recovery")},
    };
    const ScopedVariable home("HOME", QStringLiteral("/home/ann"));
    for (const Case& c : cases) {
        const ScopedVariable state("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(TRecoveryStore::DefaultFolder(), c.expected);
    }
    // Without a home either, recovery is off and says why, rather than keeping
    // unsaved work under the root of the disk.
    for (const std::optional<QString>& noHome : {std::optional<QString>(), std::optional(QString()),
                                                 std::optional(QStringLiteral("home"))}) {
        const ScopedVariable unsetHome("HOME", noHome);
        const ScopedVariable state("XDG_STATE_HOME", std::nullopt);
        EXPECT_EQ(TRecoveryStore::DefaultFolder(), QString());
        TRecoveryStore off(TRecoveryStore::DefaultFolder());
        QStringList reports;
        QObject::connect(&off, &TRecoveryStore::problemFound,
                         [&](const QString& message) { reports << message; });
        EXPECT_FALSE(off.Create());
        EXPECT_EQ(reports, QStringList{"Recovery files are off: neither XDG_STATE_HOME nor HOME "
                                       "names an absolute folder"});
        QString problem;
        EXPECT_TRUE(off.List(&problem).empty());
        EXPECT_EQ(problem, reports.value(0));
    }
    // A home folder whose name is not UTF-8 is still that folder.
    qputenv("HOME", "/home/caf\xe9");
    const ScopedVariable state("XDG_STATE_HOME", std::nullopt);
    EXPECT_EQ(FileNameToBytes(TRecoveryStore::DefaultFolder()),
              QByteArray("/home/caf\xe9/.local/state/vistrel/recovery"));
}

TEST_F(RecoveryStore, ADocumentOfARunningInstanceIsNeverListedAndAStoppedOneIs) {
    TRecoveryStore running(recovery);
    std::unique_ptr<TRecoverySlot> slot = running.Create();
    ASSERT_TRUE(slot);
    TAnimation animation;
    FillAnimation(animation, {2, 3, 4});
    ASSERT_TRUE(slot->Write(RecoveryFileBytes(animation, Named("/a/walk.lcd", 5000))));
    struct stat folderInfo {};
    ASSERT_EQ(::stat(FileNameToBytes(recovery).constData(), &folderInfo), 0);
    EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);

    // Another instance looks while the owner runs, also long after the lock was taken.
    TRecoveryStore other(recovery);
    EXPECT_TRUE(other.List().empty());
    const QByteArray lock = FileNameToBytes(recovery + "/" + slot->Id() + ".lock");
    const utimbuf hourAgo{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
    ASSERT_EQ(::utime(lock.constData(), &hourAgo), 0);
    EXPECT_TRUE(other.List().empty());
    QString reason;
    EXPECT_FALSE(other.Claim(slot->Id(), &reason));
    EXPECT_EQ(reason, QStringLiteral("it belongs to a Vistrel that is still running"));

    // The owner stops without saving: its document is there to recover.
    const QString id = slot->Id();
    slot.reset();
    const std::vector<TRecoveryEntry> entries = other.List();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Id, id);
    EXPECT_TRUE(entries[0].Readable);
    EXPECT_EQ(entries[0].FrameCount, 3);
    EXPECT_EQ(entries[0].Info.FileName, QStringLiteral("/a/walk.lcd"));
    EXPECT_EQ(entries[0].Info.LastChange.toMSecsSinceEpoch(), 5000);

    // Taken over, it is hidden from everyone else; once removed it is gone.
    std::unique_ptr<TRecoverySlot> claimed = other.Claim(id, &reason);
    ASSERT_TRUE(claimed) << reason.toStdString();
    EXPECT_TRUE(TRecoveryStore(recovery).List().empty());
    EXPECT_TRUE(claimed->Remove());
    claimed.reset();
    EXPECT_TRUE(other.List().empty());
    EXPECT_FALSE(other.Claim(id, &reason));
    EXPECT_EQ(reason, QStringLiteral("there is no recovery file of that ID"));
}

TEST_F(RecoveryStore, ListsNewestFirstAndReportsDamagedAndForeignFilesWithoutRemovingThem) {
    TRecoveryStore store(recovery);
    TAnimation animation;
    FillAnimation(animation, 2);
    const QString older = LeaveDocument(store, animation, Named("/old.lcd", 1000));
    const QString newer = LeaveDocument(store, animation, Named("/new.lcd", 9000));
    ASSERT_FALSE(older.isEmpty());
    ASSERT_FALSE(newer.isEmpty());
    const QString damaged = recovery + "/damaged.recovery";
    const QByteArray cut = RecoveryFileBytes(animation, Named("/cut.lcd", 3)).chopped(10);
    ASSERT_TRUE(SaveRecoveryFile(damaged, cut));
    const QString foreign = recovery + "/notes.recovery";
    ASSERT_TRUE(SaveRecoveryFile(foreign, "shopping list\n"));
    // Not recovery files at all: a save's temporary, other names.
    ASSERT_TRUE(SaveRecoveryFile(recovery + "/" + older + ".recovery.vistrel-abc123", "x"));
    ASSERT_TRUE(SaveRecoveryFile(recovery + "/readme.txt", "x"));
    ASSERT_TRUE(SaveRecoveryFile(recovery + "/two words.recovery", "x"));

    const std::vector<TRecoveryEntry> entries = store.List();
    EXPECT_EQ(Ids(entries), (QStringList{newer, older, "damaged", "notes"}));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_FALSE(entries[2].Readable);
    EXPECT_TRUE(entries[2].Reason.startsWith("the recovery file is damaged (it ends early"))
        << entries[2].Reason.toStdString();
    EXPECT_FALSE(entries[3].Readable);
    EXPECT_EQ(entries[3].Reason, QStringLiteral("not a Vistrel recovery file"));
    EXPECT_EQ(ReadFile(damaged), cut);
    EXPECT_EQ(ReadFile(foreign), QByteArray("shopping list\n"));
}

TEST_F(RecoveryStore, AFolderThatCannotBeWrittenIsReportedOnceAndNothingElseFails) {
    // A file stands where the folder should be made.
    folder.Write("state", "a file");
    TRecoveryStore store(recovery);
    QStringList reports;
    QObject::connect(&store, &TRecoveryStore::problemFound,
                     [&](const QString& message) { reports << message; });
    EXPECT_FALSE(store.Create());
    EXPECT_FALSE(store.Create());
    EXPECT_TRUE(store.List().empty());
    EXPECT_EQ(reports, QStringList{"Unable to keep recovery files in " + recovery + ": " +
                                   folder.Path("state") + " is not a folder"});
    EXPECT_EQ(store.Problem(), reports.value(0));

    // The folder goes away under a running document: its writes fail, reported once.
    const QString later = folder.Path("later");
    TRecoveryStore laterStore(later);
    QStringList laterReports;
    QObject::connect(&laterStore, &TRecoveryStore::problemFound,
                     [&](const QString& message) { laterReports << message; });
    const std::unique_ptr<TRecoverySlot> slot = laterStore.Create();
    ASSERT_TRUE(slot);
    ASSERT_TRUE(QDir(later).removeRecursively());
    ASSERT_TRUE(folder.Write("later", "a file").size() > 0);
    QString reason;
    EXPECT_FALSE(slot->Write("bytes", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(slot->Write("bytes"));
    ASSERT_EQ(laterReports.size(), 1);
    EXPECT_EQ(laterReports[0], "Unable to keep recovery files in " + later + ": " + reason);
    // Once writes work again the problem is over.
    ASSERT_TRUE(QFile::remove(later));
    ASSERT_TRUE(QDir().mkpath(later));
    EXPECT_TRUE(slot->Write("bytes"));
    EXPECT_EQ(laterStore.Problem(), QString());
    // A problem that comes back after that is a new one, told again.
    ASSERT_TRUE(QDir(later).removeRecursively());
    ASSERT_TRUE(folder.Write("later", "a file").size() > 0);
    EXPECT_FALSE(slot->Write("bytes"));
    EXPECT_EQ(laterReports.size(), 2);
}

TEST_F(RecoveryStore, AnIdNeverReachesOutsideTheFolder) {
    TRecoveryStore store(recovery);
    ASSERT_TRUE(QDir().mkpath(recovery));
    folder.Write("state/vistrel/outside.recovery", "x");
    for (const char* id : {"../outside", "", "a/b", "..", "x\ny"}) {
        QString reason;
        EXPECT_FALSE(store.Claim(QString::fromLatin1(id), &reason)) << id;
        EXPECT_EQ(reason, QStringLiteral("there is no recovery file of that ID"));
    }
}

// A real Vistrel process that keeps writing its recovery file, killed with
// SIGKILL at moments that most often fall inside a write: kills go on until one
// has cut a write short (it leaves its temporary file).
TEST_F(RecoveryStore, AKilledWriterLeavesItsLastWholeFileForTheNextStart) {
    TRecoveryStore store(recovery);
    int cutShort = 0;
    for (int round = 0; round < 80 && (round < 4 || cutShort == 0); ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QStringLiteral(RECOVERY_WRITER), {recovery});
        ASSERT_TRUE(writer.waitForReadyRead(20000)) << writer.readAllStandardError().toStdString();
        const QString id = QString::fromLatin1(writer.readLine()).trimmed();
        ASSERT_FALSE(id.isEmpty());
        // Alive: its lock hides the document from this instance.
        EXPECT_FALSE(Ids(store.List()).contains(id));
        QThread::msleep(static_cast<unsigned long>(7 * (round % 10) + 3));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        const QStringList temporaries =
            QDir(recovery).entryList({id + ".recovery.vistrel-*"}, QDir::Files);
        cutShort += static_cast<int>(temporaries.size());

        // Dead: its lock names a process that no longer runs.
        const std::vector<TRecoveryEntry> entries = store.List();
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const TRecoveryEntry& e) { return e.Id == id; });
        ASSERT_NE(found, entries.end());
        EXPECT_TRUE(found->Readable) << found->Reason.toStdString();
        EXPECT_EQ(found->FrameCount, MaxDocumentFrames);
        TAnimation animation;
        TRecoveryInfo info;
        std::unique_ptr<TRecoverySlot> slot = store.Claim(id);
        ASSERT_TRUE(slot);
        ASSERT_TRUE(LoadRecoveryFile(slot->FilePath(), animation, info));
        // Every frame is of the same write.
        const int mark = animation.RepeatCount;
        for (int p = 0; p < FramePixelCount; ++p)
            ASSERT_EQ(animation.Frame(MaxDocumentFrames - 1).Pixels[static_cast<std::size_t>(p)],
                      p % mark == 0 ? 1 : 0);
        EXPECT_TRUE(slot->Remove());
        slot.reset();
        EXPECT_EQ(QDir(recovery).entryList(QDir::Files), QStringList());
    }
    EXPECT_GT(cutShort, 0);
}

TEST_F(RecoveryStore, WhatAnOwnerKilledBeforeItsFirstWholeWriteLeftIsCleanedUp) {
    TRecoveryStore store(recovery);
    QString id;
    {
        const std::unique_ptr<TRecoverySlot> slot = store.Create();
        ASSERT_TRUE(slot);
        id = slot->Id();
        folder.Write("state/vistrel/recovery/" + id + ".recovery.vistrel-a1b2c3", "half");
        // Only this owner's own leftovers go.
        folder.Write("state/vistrel/recovery/" + id + ".recovery.vistrel-mine", "other");
        EXPECT_TRUE(store.List().empty());
        EXPECT_EQ(QDir(recovery).entryList(QDir::Files).size(), 3);
    }
    EXPECT_TRUE(store.List().empty());
    EXPECT_EQ(QDir(recovery).entryList(QDir::Files), QStringList{id + ".recovery.vistrel-mine"});
}

// Whatever stands where a lock should be, it neither hangs nor hides the document:
// only a lock a running process holds counts, and a lock is never read.
TEST_F(RecoveryStore, ALockNoRunningProcessHoldsNeitherHangsNorHidesItsDocument) {
    TRecoveryStore store(recovery);
    TAnimation animation;
    FillAnimation(animation, 2);
    struct Case {
        const char* name;
        std::function<void(const QByteArray& lock)> plant;
    };
    const auto text = [](const QByteArray& content) {
        return [content](const QByteArray& lock) {
            const int fd = ::open(lock.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, content.constData(), static_cast<size_t>(content.size())),
                      content.size());
            ::close(fd);
        };
    };
    const Case cases[] = {
        {"a FIFO", [](const QByteArray& lock) { ASSERT_EQ(::mkfifo(lock.constData(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const QByteArray& lock) { ASSERT_EQ(::symlink("/dev/zero", lock.constData()), 0); }},
        {"a 2 GiB sparse file",
         [](const QByteArray& lock) {
             const int fd = ::open(lock.constData(), O_WRONLY | O_CREAT, 0600);
             ASSERT_EQ(::ftruncate(fd, qint64{2} << 30), 0);
             ::close(fd);
         }},
        {"empty, after a power cut", text("")},
        {"garbage", text("\xff\xfe\x01 not a lock")},
        {"pid 0", text("0\nvistrel\nhere\n")},
        {"pid -5", text("-5\nvistrel\nhere\n")},
        {"another machine's", text("1\nvistrel\nanother-machine\n")},
        {"a folder", [](const QByteArray& lock) { ASSERT_EQ(::mkdir(lock.constData(), 0700), 0); }},
        {"a dangling link",
         [](const QByteArray& lock) {
             ASSERT_EQ(::symlink("/nowhere/at/all", lock.constData()), 0);
         }},
        {"a socket",
         [](const QByteArray& lock) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(lock.size(), static_cast<qsizetype>(sizeof address.sun_path));
             std::memcpy(address.sun_path, lock.constData(), static_cast<size_t>(lock.size()));
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = LeaveDocument(store, animation, Named("/a/walk.lcd", 5000));
        ASSERT_FALSE(id.isEmpty());
        const QByteArray lock = Bytes(id + ".lock");
        ::unlink(lock.constData());
        c.plant(lock);
        const auto start = std::chrono::steady_clock::now();
        const std::vector<TRecoveryEntry> entries = store.List();
        ASSERT_EQ(Ids(entries), QStringList{id});
        EXPECT_TRUE(entries[0].Readable) << entries[0].Reason.toStdString();
        QString reason;
        std::unique_ptr<TRecoverySlot> slot = store.Claim(id, &reason);
        ASSERT_TRUE(slot) << reason.toStdString();
        // Taken over: a small regular file of this user alone, held.
        EXPECT_EQ(ModeOf(lock), S_IFREG | 0600);
        EXPECT_LT(QFileInfo(FileNameFromBytes(lock)).size(), 1024);
        EXPECT_TRUE(TRecoveryStore(recovery).List().empty());
        EXPECT_TRUE(slot->Remove());
        slot.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(QDir(recovery).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList());
    }
    // What cannot be cleared away is named with the system's reason.
    const QString id = LeaveDocument(store, animation, Named("/a/walk.lcd", 5000));
    const QByteArray lock = Bytes(id + ".lock");
    ASSERT_EQ(::mkdir(lock.constData(), 0700), 0);
    ASSERT_EQ(::mkdir(lock + "/inside", 0700), 0);
    EXPECT_EQ(Ids(store.List()), QStringList{id});
    QString reason;
    EXPECT_FALSE(store.Claim(id, &reason));
    EXPECT_EQ(reason, "its lock " + id + ".lock is in the way and cannot be removed: " +
                          qt_error_string(ENOTEMPTY));
    ASSERT_EQ(::rmdir(lock + "/inside"), 0);
    ASSERT_TRUE(store.Claim(id)->Remove());

    // A huge lock with nothing to recover beside it is removed, not read.
    const QByteArray orphan = Bytes("0123abcd.lock");
    const int fd = ::open(orphan.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(::ftruncate(fd, qint64{1} << 30), 0);
    ::close(fd);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(store.List().empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(ModeOf(orphan), 0u);
}

// Another user who can write the folder could plant links or read the files:
// the folder is used only when it is the user's own and closed to others, and
// no file in it is ever written through a link.
TEST_F(RecoveryStore, UnsavedWorkStaysPrivateAndIsNeverWrittenThroughALink) {
    TAnimation animation;
    FillAnimation(animation, 2);
    const QByteArray bytes = RecoveryFileBytes(animation, Named("/a/walk.lcd", 5000));
    const QByteArray folderBytes = FileNameToBytes(recovery);
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString problem; // empty: the folder is used, closed to others
    };
    const QString otherFolder = folder.Path("elsewhere");
    const Case cases[] = {
        {"open to everyone",
         [&] {
             ASSERT_TRUE(QDir().mkpath(recovery));
             ASSERT_EQ(::chmod(folderBytes.constData(), 0777), 0);
         },
         {}},
        {"another user's",
         [&] {
             ASSERT_TRUE(QDir().mkpath(recovery));
             ASSERT_EQ(::chmod(folderBytes.constData(), 0777), 0);
             ASSERT_EQ(::chown(folderBytes.constData(), OtherUser, OtherUser), 0);
         },
         QStringLiteral("it belongs to another user (user ID 12345)")},
        {"a link to another folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(otherFolder));
             ASSERT_TRUE(QDir().mkpath(folder.Path("state/vistrel")));
             ASSERT_EQ(::symlink(FileNameToBytes(otherFolder).constData(), folderBytes.constData()),
                       0);
         },
         QStringLiteral("it is a symbolic link, and unsaved work is kept only in a folder of its "
                        "own")},
        {"read-only",
         [&] {
             ASSERT_TRUE(QDir().mkpath(recovery));
             ASSERT_EQ(::chmod(folderBytes.constData(), 0500), 0);
         },
         QStringLiteral("it is read-only")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder.Path("state")).removeRecursively();
        QDir(otherFolder).removeRecursively();
        c.prepare();
        TRecoveryStore store(recovery);
        QStringList reports;
        QObject::connect(&store, &TRecoveryStore::problemFound,
                         [&](const QString& message) { reports << message; });
        const std::unique_ptr<TRecoverySlot> slot = store.Create();
        if (!c.problem.isEmpty()) {
            EXPECT_FALSE(slot);
            EXPECT_FALSE(store.Create());
            EXPECT_EQ(reports, QStringList{"Unable to keep recovery files in " + recovery + ": " +
                                           c.problem});
            EXPECT_EQ(QDir(otherFolder).entryList(QDir::Files), QStringList());
            continue;
        }
        ASSERT_TRUE(slot);
        ASSERT_TRUE(slot->Write(bytes));
        EXPECT_EQ(ModeOf(folderBytes), S_IFDIR | 0700);
        EXPECT_EQ(ModeOf(Bytes(slot->Id() + ".recovery")), S_IFREG | 0600);
        EXPECT_EQ(ModeOf(Bytes(slot->Id() + ".lock")), S_IFREG | 0600);
    }

    // A link planted under the recovery file's name is replaced, never followed.
    QDir(folder.Path("state")).removeRecursively();
    TRecoveryStore store(recovery);
    const std::unique_ptr<TRecoverySlot> slot = store.Create();
    ASSERT_TRUE(slot);
    const QString victim = folder.Write("victim.lcd", "the victim's own bytes");
    ASSERT_EQ(::chmod(FileNameToBytes(victim).constData(), 0600), 0);
    const QByteArray file = Bytes(slot->Id() + ".recovery");
    ASSERT_EQ(::symlink(FileNameToBytes(victim).constData(), file.constData()), 0);
    ASSERT_TRUE(slot->Write(bytes));
    EXPECT_EQ(ReadFile(victim), QByteArray("the victim's own bytes"));
    EXPECT_EQ(ModeOf(file), S_IFREG | 0600);
    TAnimation read;
    TRecoveryInfo info;
    EXPECT_TRUE(slot->Load(read, info));
    EXPECT_EQ(read.FrameCount(), 2);
    // Nor is one read: the document is not a link's target.
    ASSERT_EQ(::unlink(file.constData()), 0);
    ASSERT_EQ(::symlink(FileNameToBytes(victim).constData(), file.constData()), 0);
    QString reason;
    EXPECT_FALSE(slot->Load(read, info, &reason));
    EXPECT_EQ(reason, QStringLiteral("it is a symbolic link, which is not followed here"));
}

TEST_F(RecoveryStore, AStateFolderWhoseNameIsNotUtf8KeepsRecoveryFiles) {
    const QString foreign = FileNameFromBytes(FileNameToBytes(folder.Path("caf")) + "\xe9");
    const QString where = foreign + "/vistrel/recovery";
    TRecoveryStore store(where);
    TAnimation animation;
    FillAnimation(animation, 3);
    const QString id = LeaveDocument(store, animation, Named("/a/walk.lcd", 5000));
    ASSERT_FALSE(id.isEmpty()) << store.Problem().toStdString();
    EXPECT_EQ(ModeOf(FileNameToBytes(where)), S_IFDIR | 0700);
    const std::vector<TRecoveryEntry> entries = store.List();
    ASSERT_EQ(Ids(entries), QStringList{id});
    EXPECT_EQ(entries[0].FrameCount, 3);
}
