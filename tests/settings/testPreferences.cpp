/*
 * Tests for TVMUPreferences: the defaults when there is no settings file, the refusal of a file
 * that is not regular or is too large, parsing and writing back within the list and length limits,
 * the order of keys in a written file, the onion-skin range, the recent-file lists, and where
 * IniPathFor puts the file. Each test builds its files in a TempFolder, so no case reads another's
 * settings. Construction both loads and notes any refusal, which LoadNote returns later. Save
 * writes the whole file back, except over a file that loading refused.
 */
#include "modelFixtures.h"
#include "unitPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// Every constructor is given this size. The expected default window below is a 640 x 480 window
// centred on it: (1920 - 640) / 2 = 640 and (1080 - 480) / 2 = 300.
const QSize Screen(1920, 1080);

// Gives "/anims/<prefix><i>.lcd" for i from 0 to count - 1. For example, Names("s", 2) is
// {"/anims/s0.lcd", "/anims/s1.lcd"}, the form the recent lists are compared against.
QStringList Names(const char* prefix, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("/anims/%1%2.lcd").arg(QLatin1String(prefix)).arg(i);
    return names;
}

} // namespace

TEST(Preferences, WithoutAFileEverySettingHasItsDefault) {
    TempFolder folder;
    // The path names a file that does not exist yet in a fresh folder.
    const TVMUPreferences prefs(folder.Path("VISTREL.INI"), Screen);
    EXPECT_TRUE(prefs.RegisterLCD);
    EXPECT_TRUE(prefs.RegisterVMS);
    EXPECT_FALSE(prefs.DisplayGrid);
    EXPECT_EQ(prefs.PlayerFPS, 12);
    EXPECT_FALSE(prefs.LoopSelect);
    EXPECT_EQ(prefs.PlayerZoom, 2);
    EXPECT_TRUE(prefs.ShowLCDBlur);
    EXPECT_EQ(QRect(prefs.WindowLeft, prefs.WindowTop, prefs.WindowWidth, prefs.WindowHeight),
              QRect(640, 300, 640, 480));
    EXPECT_TRUE(prefs.Saved.isEmpty());
    EXPECT_TRUE(prefs.Opened.isEmpty());
    EXPECT_TRUE(prefs.LoadNote().isEmpty()); // no file yet is no problem
}

// VISTREL.INI as a FIFO would hang the start, and as a link to /dev/zero be read
// until memory ran out. Such a file, or one far larger than settings ever are,
// gives the defaults, a note to show once, and stays as it was.
TEST(Preferences, ASettingsFileThatIsNoRegularFileOrTooLargeGivesTheDefaultsAndANote) {
    TempFolder folder;
    const QString fifo = folder.Path("fifo/VISTREL.INI");
    ASSERT_TRUE(QDir().mkpath(folder.Path("fifo")));
    ASSERT_TRUE(MakeFifo(fifo));
    const QString zero = folder.Path("zero.ini");
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    const QByteArray settings = "[Main]\nPlayerFPS=30\n";
    const QString large = folder.Write("large.ini", settings);
    // QFile::resize pads with zero bytes after the settings text, so the text stays at the start
    // while the size goes one byte past the limit.
    ASSERT_TRUE(QFile::resize(large, TIniFile::MaxFileSize + 1));
    const QString largest = folder.Write("largest.ini", settings);
    // Exactly MaxFileSize must still be read, so the limit includes its own value.
    ASSERT_TRUE(QFile::resize(largest, TIniFile::MaxFileSize));

    const struct {
        QString path;
        const char* reason; // nullptr: read
    } cases[] = {
        {fifo, "not a regular file"},
        {zero, "not a regular file"},
        {large, "the file is larger than 16 MiB"},
        {largest, nullptr},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TVMUPreferences> prefs;
        // Construction runs inside the helper, which is given the FIFO's path, so a constructor
        // that blocked on opening it fails the expectation.
        EXPECT_TRUE(FinishesWithoutWaitingOnFifo(
            fifo, [&] { prefs = std::make_unique<TVMUPreferences>(c.path, Screen); }));
        if (c.reason == nullptr) {
            EXPECT_EQ(prefs->PlayerFPS, 30);
            EXPECT_TRUE(prefs->LoadNote().isEmpty()) << prefs->LoadNote().toStdString();
            continue;
        }
        // A refused file leaves every setting at its default. PlayerFPS stands for them here.
        EXPECT_EQ(prefs->PlayerFPS, TVMUPreferences::DefaultPlayerFPS);
        // The whole note is compared, with the path and the reason filled in.
        EXPECT_EQ(prefs->LoadNote().toStdString(),
                  QStringLiteral("Unable to read the settings in %1: %2. Vistrel starts with its "
                                 "default settings and leaves that file as it is.")
                      .arg(c.path, QLatin1String(c.reason))
                      .toStdString());
    }
    // Nothing is written over them at exit.
    for (const QString& path : {fifo, large}) {
        TVMUPreferences prefs(path, Screen);
        prefs.PlayerFPS = 40;
        // Save still reports success, though the checks below show that neither refused file was
        // written.
        EXPECT_TRUE(prefs.Save());
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // The oversized file keeps its size and its settings text, so it was not truncated or
    // rewritten.
    EXPECT_EQ(QFileInfo(large).size(), TIniFile::MaxFileSize + 1);
    EXPECT_TRUE(ReadFile(large).startsWith(settings));
}

TEST(Preferences, LoadsEveryNameAndWritesBackWithinTheLimits) {
    TempFolder folder;
    // The text has a hex value, spaces around "=", a value padded with spaces and a tab, eight
    // saved names, and an Opened key with a space in its name and a 300-character value.
    QString text = QStringLiteral("[Main]\nPlayerFPS = 0x18\nDisplayGrid=1\nShowLCDBlur=0\n"
                                  "WindowWidth=800\n[Saved]\n");
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral("File_%1=  /anims/s%1.lcd\t\n").arg(i);
    text += QStringLiteral("[Opened]\nodd key=") + QString(300, u'x') + u'\n';
    const QString path = folder.Write("VISTREL.INI", text.toUtf8());
    {
        TVMUPreferences prefs(path, Screen);
        // 0x18 is read as hexadecimal, giving 24.
        EXPECT_EQ(prefs.PlayerFPS, 24);
        EXPECT_TRUE(prefs.DisplayGrid);
        EXPECT_FALSE(prefs.ShowLCDBlur);
        EXPECT_EQ(prefs.WindowWidth, 800);
        // All eight saved names are loaded, and the padding around each value is trimmed.
        EXPECT_EQ(prefs.Saved, Names("s", 8));
        // A key with any name is accepted in [Opened], and its value is cut to 255 characters.
        EXPECT_EQ(prefs.Opened, QStringList{QString(255, u'x')});
        ASSERT_TRUE(prefs.Save());
    }
    const QString written = QString::fromUtf8(ReadFile(path));
    // Keys already in the file keep their places; the others follow in their own order.
    EXPECT_TRUE(
        written.contains("[Main]\nPlayerFPS=24\nDisplayGrid=1\nShowLCDBlur=0\nWindowWidth=800\n"
                         "RegisterLCD=1\nRegisterVMS=1\nLoopSelect=0\nPlayerZoom=2\n"));
    // The reload shows that Save wrote only the first five saved names.
    const TVMUPreferences reloaded(path, Screen);
    EXPECT_EQ(reloaded.Saved, Names("s", 5));
    EXPECT_EQ(reloaded.PlayerFPS, 24);
}

TEST(Preferences, AFreshFileListsTheMainKeysInTheirOrder) {
    TempFolder folder;
    // With no file, Save writes every key in its own order.
    TVMUPreferences prefs(folder.Path("VISTREL.INI"), Screen);
    prefs.Opened = Names("o", 12);
    ASSERT_TRUE(prefs.Save());
    // [Saved] is absent because that list is empty, and a blank line separates each section.
    QString expected =
        QStringLiteral("[Main]\nRegisterLCD=1\nRegisterVMS=1\nDisplayGrid=0\nPlayerFPS=12\n"
                       "LoopSelect=0\nPlayerZoom=2\nShowLCDBlur=1\nWindowLeft=640\n"
                       "WindowTop=300\nWindowWidth=640\nWindowHeight=480\n\n"
                       "[OnionSkin]\nShown=0\nBefore=1\nAfter=1\nWrap=0\n\n[Opened]\n");
    // Twelve opened names are set, but only File_0 to File_9 are written.
    for (int i = 0; i < 10; ++i)
        expected += QStringLiteral("File_%1=/anims/o%1.lcd\n").arg(i);
    EXPECT_EQ(QString::fromUtf8(ReadFile(folder.Path("VISTREL.INI"))), expected);
}

// The onion skin's keys have a section of their own; counts outside 0 to 3
// are not taken.
TEST(Preferences, OnionSkinSettingsAreKeptAndCountsOutOfRangeGiveTheDefault) {
    // Before=4 and After=-1 are outside 0 to 3, and "two" is not a number, so each gives the
    // default 1. After=0x2 is read as hexadecimal 2.
    const struct {
        const char* text;
        bool shown;
        int before, after;
        bool wrap;
    } cases[] = {
        {"", false, 1, 1, false},
        {"[OnionSkin]\nShown=1\nBefore=0\nAfter=3\nWrap=1\n", true, 0, 3, true},
        {"[OnionSkin]\nBefore=4\nAfter=-1\n", false, 1, 1, false},
        {"[OnionSkin]\nBefore=two\nAfter=0x2\n", false, 1, 2, false},
        // Only the section's own keys count.
        {"[Main]\nBefore=3\nShown=1\n", false, 1, 1, false},
    };
    for (const auto& c : cases) {
        // A folder per case keeps the previous case's file from being read.
        TempFolder folder;
        const QString path = folder.Write("VISTREL.INI", c.text);
        TVMUPreferences prefs(path, Screen);
        EXPECT_EQ(prefs.OnionSkin, c.shown) << c.text;
        EXPECT_EQ(prefs.OnionSkinBefore, c.before) << c.text;
        EXPECT_EQ(prefs.OnionSkinAfter, c.after) << c.text;
        EXPECT_EQ(prefs.OnionSkinWrap, c.wrap) << c.text;
    }
    TempFolder folder;
    {
        // Values at both ends of the range, 3 and 0, go through a save and a reload.
        TVMUPreferences prefs(folder.Path("VISTREL.INI"), Screen);
        prefs.OnionSkin = true;
        prefs.OnionSkinBefore = 3;
        prefs.OnionSkinAfter = 0;
        prefs.OnionSkinWrap = true;
        ASSERT_TRUE(prefs.Save());
    }
    const TVMUPreferences reloaded(folder.Path("VISTREL.INI"), Screen);
    EXPECT_TRUE(reloaded.OnionSkin);
    EXPECT_EQ(reloaded.OnionSkinBefore, 3);
    EXPECT_EQ(reloaded.OnionSkinAfter, 0);
    EXPECT_TRUE(reloaded.OnionSkinWrap);
}

TEST(Preferences, RecentListsFollowSavesClosesAndOpens) {
    TempFolder folder;
    TVMUPreferences prefs(folder.Path("VISTREL.INI"), Screen);
    // Each closed file goes to the front of Opened, so the newest comes first.
    prefs.RememberClosedFile("/a/walk.lcd");
    prefs.RememberClosedFile("/a/run.lcd");
    EXPECT_EQ(prefs.Opened, QStringList({"/a/run.lcd", "/a/walk.lcd"}));

    // The name is matched without regard to case, so it leaves Opened when it is saved.
    prefs.RememberSavedFile("/A/WALK.LCD"); // same file in another letter case
    EXPECT_EQ(prefs.Opened, QStringList({"/a/run.lcd"}));
    EXPECT_EQ(prefs.Saved, QStringList({"/A/WALK.LCD"}));
    // A closed file already in Saved, again matched without regard to case, is not added to
    // Opened.
    prefs.RememberClosedFile("/a/walk.lcd"); // saved names stay where they are
    EXPECT_EQ(prefs.Opened, QStringList({"/a/run.lcd"}));
    // Saving the same name again does not add a second entry.
    prefs.RememberSavedFile("/A/WALK.LCD");
    EXPECT_EQ(prefs.Saved, QStringList({"/A/WALK.LCD"}));

    // Six more saves leave five names, newest first. Both "/A/WALK.LCD" and s0 fall off the end.
    for (const QString& name : Names("s", 6))
        prefs.RememberSavedFile(name);
    EXPECT_EQ(prefs.Saved, QStringList({"/anims/s5.lcd", "/anims/s4.lcd", "/anims/s3.lcd",
                                        "/anims/s2.lcd", "/anims/s1.lcd"}));
}

// The settings go beside a program the user unpacked or built, but never into
// a system folder a package owns, even when it can be written (as root).
TEST(Preferences, TheSettingsFileGoesBesideTheProgramOnlyOutsideSystemFolders) {
    TempFolder program;
    TempFolder user;
    const QString userIni = user.Path(QStringLiteral("VISTREL.INI"));
    // Takes the absolute path of the program's temporary folder, the folder that would hold the
    // program.
    const QString programFolder = QFileInfo(program.Path(QStringLiteral("x"))).absolutePath();
    // A writable folder outside the system folders gets the settings file.
    EXPECT_EQ(TVMUPreferences::IniPathFor(programFolder, user.Path(QString())),
              program.Path(QStringLiteral("VISTREL.INI")));
    // The second argument is the user's folder, and system folders always give the file there.
    EXPECT_EQ(TVMUPreferences::IniPathFor(QStringLiteral("/usr/bin"), user.Path(QString())),
              userIni);
    EXPECT_EQ(TVMUPreferences::IniPathFor(QStringLiteral("/usr/local/bin"), user.Path(QString())),
              userIni);
    // A folder that cannot be written sends the settings to the user's folder.
    ASSERT_EQ(chmod(QFile::encodeName(programFolder).constData(), 0555), 0);
    // Root is not stopped by mode bits, so the unwritable-folder check runs only for other users.
    if (geteuid() != 0) {
        EXPECT_EQ(TVMUPreferences::IniPathFor(programFolder, user.Path(QString())), userIni);
    }
    ASSERT_EQ(chmod(QFile::encodeName(programFolder).constData(), 0755), 0);
    // A settings file there is used only when this user may write it: one that
    // root left after running the program once belongs to root.
    const QString programIni = program.Write(QStringLiteral("VISTREL.INI"), "[Main]\n");
    // An existing file that this user may write is used where it is.
    EXPECT_EQ(TVMUPreferences::IniPathFor(programFolder, user.Path(QString())), programIni);
    ASSERT_EQ(chown(QFile::encodeName(programIni).constData(), 12345, 12345), 0);
    // The same file owned by another user sends the settings to the user's folder.
    EXPECT_EQ(TVMUPreferences::IniPathFor(programFolder, user.Path(QString())), userIni);
    ASSERT_EQ(chown(QFile::encodeName(programIni).constData(), geteuid(), getegid()), 0);
    ASSERT_EQ(chmod(QFile::encodeName(programIni).constData(), 0444), 0);
    // A read-only file of the user's own also sends them to the user's folder.
    EXPECT_EQ(TVMUPreferences::IniPathFor(programFolder, user.Path(QString())), userIni);
    ASSERT_EQ(chmod(QFile::encodeName(programIni).constData(), 0644), 0);
    ASSERT_EQ(chmod(QFile::encodeName(programFolder).constData(), 0555), 0);
    if (geteuid() != 0) {
        // A writable settings file inside a folder that cannot be written is still passed over.
        EXPECT_EQ(TVMUPreferences::IniPathFor(programFolder, user.Path(QString())), userIni);
    }
    // Write access is given back so that the temporary folder can be removed.
    ASSERT_EQ(chmod(QFile::encodeName(programFolder).constData(), 0755), 0);
}
