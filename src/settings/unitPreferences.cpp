/*
 * Keeps the user's settings in public fields and moves them to and from a TIniFile. The
 * constructor loads the file and copies each key into its field, with a default for any key that
 * is missing, and Save writes every field back before saving the file. The two recent-file lists
 * live in sections of numbered keys, rewritten whole on each save and capped at MaxSaved and
 * MaxOpened. A file that could not be loaded is never written back, and LoadNote turns its problem
 * into a message. IniPathFor chooses between the folder beside the program and the user's
 * configuration folder.
 */
#include "unitPreferences.h"

#include "localFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vistrel {

namespace {

const QString MainSection = QStringLiteral("Main");
const QString SavedSection = QStringLiteral("Saved");
const QString OpenedSection = QStringLiteral("Opened");
// A section of its own, so that the keys of Main stay exactly those every
// reader of the file knows.
const QString OnionSkinSection = QStringLiteral("OnionSkin");
// Each name read from the file is cut to this many characters before it is trimmed.
constexpr qsizetype MaxNameLength = 255;

QStringList ReadNames(const TIniFile& ini, const QString& section) {
    QStringList names;
    for (const QString& line : ini.ReadSectionValues(section)) {
        // The value is whatever follows the first '='; a line with no '=' gives indexOf -1, so
        // mid(0) keeps the whole line. For example, "File_0= a.lcd " gives " a.lcd ", trimmed to
        // "a.lcd".
        const QString value = line.mid(line.indexOf(u'=') + 1).left(MaxNameLength);
        names << value.trimmed();
    }
    return names;
}

void WriteNames(TIniFile& ini, const QString& section, const QStringList& names, int limit) {
    // Erasing first drops keys past the new count: a list that shrank from 5 names to 3 leaves no
    // stale File_3 or File_4 behind. At most limit names are then written, as File_0 upward,
    // newest first.
    ini.EraseSection(section);
    for (int i = 0; i < std::min<int>(limit, static_cast<int>(names.size())); ++i)
        ini.WriteString(section, QStringLiteral("File_%1").arg(i), names[i]);
}

int ReadFrameCount(const TIniFile& ini, const QString& key, int fallback) {
    const int value = ini.ReadInteger(OnionSkinSection, key, fallback);
    // An out-of-range count is replaced, not clamped: a stored 7 reads as the fallback 1, and so
    // does -1.
    return value >= 0 && value <= TVMUPreferences::MaxOnionSkinFrames ? value : fallback;
}

void RemoveName(QStringList& list, const QString& name) {
    // Names match case-insensitively, so "A.LCD" and "a.lcd" count as one entry.
    list.removeIf(
        [&](const QString& item) { return item.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

TVMUPreferences::TVMUPreferences(const QString& iniPath, QSize screenSize) : m_iniFile(iniPath) {
    // The file must be read into m_iniFile before Load, which reads only from it.
    m_iniFile.Load();
    Load(screenSize);
}

void TVMUPreferences::Load(QSize screenSize) {
    const TIniFile& ini = m_iniFile;
    RegisterLCD = ini.ReadBool(MainSection, QStringLiteral("RegisterLCD"), true);
    RegisterVMS = ini.ReadBool(MainSection, QStringLiteral("RegisterVMS"), true);
    DisplayGrid = ini.ReadBool(MainSection, QStringLiteral("DisplayGrid"), false);
    PlayerFPS = ini.ReadInteger(MainSection, QStringLiteral("PlayerFPS"), DefaultPlayerFPS);
    LoopSelect = ini.ReadBool(MainSection, QStringLiteral("LoopSelect"), false);
    PlayerZoom = ini.ReadInteger(MainSection, QStringLiteral("PlayerZoom"), 2);
    ShowLCDBlur = ini.ReadBool(MainSection, QStringLiteral("ShowLCDBlur"), true);
    // The default bounds centre a 640 by 480 window: on a 1920 by 1080 screen the left edge is
    // (1920-640)/2 = 640 and the top is (1080-480)/2 = 300.
    WindowLeft =
        ini.ReadInteger(MainSection, QStringLiteral("WindowLeft"), (screenSize.width() - 640) / 2);
    WindowTop =
        ini.ReadInteger(MainSection, QStringLiteral("WindowTop"), (screenSize.height() - 480) / 2);
    WindowWidth = ini.ReadInteger(MainSection, QStringLiteral("WindowWidth"), 640);
    WindowHeight = ini.ReadInteger(MainSection, QStringLiteral("WindowHeight"), 480);
    OnionSkin = ini.ReadBool(OnionSkinSection, QStringLiteral("Shown"), false);
    OnionSkinBefore = ReadFrameCount(ini, QStringLiteral("Before"), 1);
    OnionSkinAfter = ReadFrameCount(ini, QStringLiteral("After"), 1);
    OnionSkinWrap = ini.ReadBool(OnionSkinSection, QStringLiteral("Wrap"), false);
    Saved = ReadNames(ini, SavedSection);
    Opened = ReadNames(ini, OpenedSection);
}

QString TVMUPreferences::LoadNote() const {
    if (m_iniFile.LoadProblem().isEmpty())
        return {};
    return QStringLiteral("Unable to read the settings in %1: %2. Vistrel starts with its default "
                          "settings and leaves that file as it is.")
        .arg(m_iniFile.FileName(), m_iniFile.LoadProblem());
}

bool TVMUPreferences::Save() {
    // Whatever that file is, it is not settings this program can keep up to date.
    if (!m_iniFile.LoadProblem().isEmpty())
        return true;
    TIniFile& ini = m_iniFile;
    ini.WriteBool(MainSection, QStringLiteral("RegisterLCD"), RegisterLCD);
    ini.WriteBool(MainSection, QStringLiteral("RegisterVMS"), RegisterVMS);
    ini.WriteBool(MainSection, QStringLiteral("DisplayGrid"), DisplayGrid);
    ini.WriteInteger(MainSection, QStringLiteral("PlayerFPS"), PlayerFPS);
    ini.WriteBool(MainSection, QStringLiteral("LoopSelect"), LoopSelect);
    ini.WriteInteger(MainSection, QStringLiteral("PlayerZoom"), PlayerZoom);
    ini.WriteBool(MainSection, QStringLiteral("ShowLCDBlur"), ShowLCDBlur);
    ini.WriteInteger(MainSection, QStringLiteral("WindowLeft"), WindowLeft);
    ini.WriteInteger(MainSection, QStringLiteral("WindowTop"), WindowTop);
    ini.WriteInteger(MainSection, QStringLiteral("WindowWidth"), WindowWidth);
    ini.WriteInteger(MainSection, QStringLiteral("WindowHeight"), WindowHeight);
    ini.WriteBool(OnionSkinSection, QStringLiteral("Shown"), OnionSkin);
    ini.WriteInteger(OnionSkinSection, QStringLiteral("Before"), OnionSkinBefore);
    ini.WriteInteger(OnionSkinSection, QStringLiteral("After"), OnionSkinAfter);
    ini.WriteBool(OnionSkinSection, QStringLiteral("Wrap"), OnionSkinWrap);
    WriteNames(ini, SavedSection, Saved, MaxSaved);
    WriteNames(ini, OpenedSection, Opened, MaxOpened);
    return ini.Save();
}

int TVMUPreferences::EffectivePlayerFPS() const {
    // A stored 0 or 5000 gives 12, so PlayerTickMs never divides by 0 and gets at least 1 ms.
    return PlayerFPS >= 1 && PlayerFPS <= MaxPlayerFPS ? PlayerFPS : DefaultPlayerFPS;
}

int TVMUPreferences::PlayerFPSFromText(const QString& text) {
    bool number = false;
    const int value = text.toInt(&number, 10);
    // A failed parse or a value out of range falls back: "0" and "1001" both give 12, while "60"
    // gives 60.
    return number && value >= 1 && value <= MaxPlayerFPS ? value : DefaultPlayerFPS;
}

void TVMUPreferences::ForgetFile(const QString& name) {
    RemoveName(Saved, name);
    RemoveName(Opened, name);
}

void TVMUPreferences::RememberClosedFile(const QString& name) {
    // A name already in Saved keeps its place there and is not added to Opened, so a file appears
    // in at most one list.
    const bool saved = std::any_of(Saved.begin(), Saved.end(), [&](const QString& item) {
        return item.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (saved)
        return;
    // Removing any earlier spelling first moves a reopened file to the front rather than listing
    // it twice; the eleventh name then pushes out the oldest.
    ForgetFile(name);
    Opened.prepend(name);
    while (Opened.size() > MaxOpened)
        Opened.removeLast();
}

void TVMUPreferences::RememberSavedFile(const QString& name) {
    // Saving takes the name out of Opened as well, so a saved file moves from the opened list to
    // the saved list.
    ForgetFile(name);
    Saved.prepend(name);
    while (Saved.size() > MaxSaved)
        Saved.removeLast();
}

QString TVMUPreferences::DefaultIniPath() {
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString path = IniPathFor(QCoreApplication::applicationDirPath(), userFolder);
    // The folder is created only when the chosen path lies in it; a path beside the program needs
    // no folder.
    if (path.startsWith(userFolder))
        QDir().mkpath(userFolder);
    return path;
}

QString TVMUPreferences::IniPathFor(const QString& programFolder, const QString& userFolder) {
    const QString name = QStringLiteral("VISTREL.INI");
    const QString besideProgram = QDir(programFolder).filePath(name);
    const QString userIni = QDir(userFolder).filePath(name);
    // The clean absolute path decides whether the program is under /usr: "/usr/bin/../lib" becomes
    // "/usr/lib" and counts, while "/usrlocal" does not.
    const QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const bool systemFolder =
        folder == QLatin1String("/usr") || folder.startsWith(QLatin1String("/usr/"));
    const bool folderWritable = QFileInfo(programFolder).isWritable();
    // A settings file someone else left there (root, who ran the program once) is
    // theirs: settings this user could never write back go to the user's own.
    if (LocalFileExists(besideProgram))
        return folderWritable && !IsReadOnlyLocalFile(besideProgram) ? besideProgram : userIni;
    // With no INI beside the program, the file goes there only when the folder is writable and not
    // under /usr.
    return !systemFolder && folderWritable ? besideProgram : userIni;
}

} // namespace vistrel
