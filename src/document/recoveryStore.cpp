#include "recoveryStore.h"

#include "fileNames.h"
#include "localFiles.h"
#include "unitAnimation.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {

namespace {

constexpr char FileExtension[] = ".recovery";
constexpr char LockExtension[] = ".lock";
constexpr int IdLength = 8;

bool IsId(const QString& id) {
    static const QRegularExpression Pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return Pattern.match(id).hasMatch();
}

// IDs are ASCII, so their file names are too.
QByteArray Leaf(const QString& id, const char* extension) {
    return id.toLatin1() + extension;
}

QString SystemReason(int error) {
    return qt_error_string(error);
}

QString NoSuchId() {
    return QStringLiteral("there is no recovery file of that ID");
}

// Closes a descriptor when it goes out of scope.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : m_fd(fd) {}
    ~TDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names in the folder, byte for byte.
QList<QByteArray> FolderNames(int folder) {
    QList<QByteArray> names;
    // A descriptor of its own for the listing, which closes it: the folder's
    // stays open. Opened rather than duplicated, so that the reading position
    // is this listing's alone and ThreadSanitizer sees where it was made.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (copy < 0)
        return names;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Whether a running process holds the lock: the system lets go of it when its
// holder ends, however it ends, so what the file says does not matter. Only a
// regular file can be a lock; nothing else is even opened.
bool LockHeld(int folder, const QByteArray& leaf) {
    struct stat seen {};
    if (::fstatat(folder, leaf.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(seen.st_mode))
        return false;
    const int fd = ::openat(folder, leaf.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool held = ::fstat(fd, &info) == 0 && SameFile(info, seen) &&
                      ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Takes the lock leaf for this process: its descriptor, or -1 with the reason
// (busy when a running process holds it). A lock is never read: only a regular
// file of this user can be a live one, and anything else in its place (a FIFO,
// a link, a folder, a file of another user) is left over or planted, and goes.
int TakeLock(int folder, const QByteArray& leaf, bool* busy, QString* reason) {
    *busy = false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        struct stat seen {};
        if (::fstatat(folder, leaf.constData(), &seen, AT_SYMLINK_NOFOLLOW) == 0 &&
            (!S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid())) {
            if (::unlinkat(folder, leaf.constData(), S_ISDIR(seen.st_mode) ? AT_REMOVEDIR : 0) !=
                    0 &&
                errno != ENOENT) {
                *reason = QStringLiteral("its lock %1 is in the way and cannot be removed: %2")
                              .arg(QString::fromLatin1(leaf), SystemReason(errno));
                return -1;
            }
            continue;
        }
        const int fd =
            ::openat(folder, leaf.constData(),
                     O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Something else took the name since the look: look again.
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
                continue;
            *reason = QStringLiteral("its lock cannot be made: %1").arg(SystemReason(errno));
            return -1;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                *busy = true;
                *reason = QStringLiteral("it belongs to a Vistrel that is still running");
            } else {
                *reason = QStringLiteral("its lock cannot be made: %1").arg(SystemReason(error));
            }
            return -1;
        }
        // Its holder may have let go and removed it between the open and the
        // lock: then this is a file nobody else will look at.
        struct stat named {};
        if (::fstatat(folder, leaf.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(named, info)) {
            ::close(fd);
            continue;
        }
        // A lock left by someone else's hand may be open to others.
        if ((info.st_mode & 077) != 0)
            ::fchmod(fd, 0600);
        // Which process holds it, for people looking at the folder; a full
        // disk that keeps these words out takes nothing from the lock.
        QByteArray host(256, '\0');
        if (::gethostname(host.data(), static_cast<std::size_t>(host.size() - 1)) != 0)
            host.clear();
        const QByteArray text =
            QByteArray::number(::getpid()) + "\nvistrel\n" + host.constData() + '\n';
        const bool noted =
            ::ftruncate(fd, 0) == 0 &&
            ::pwrite(fd, text.constData(), static_cast<std::size_t>(text.size()), 0) == text.size();
        Q_UNUSED(noted);
        return fd;
    }
    *reason = QStringLiteral("its lock keeps changing");
    return -1;
}

// Removes the lock from the folder while still holding it, then lets go.
void ReleaseLock(int folder, const QByteArray& leaf, int lock) {
    struct stat held {};
    struct stat named {};
    if (folder >= 0 && ::fstat(lock, &held) == 0 &&
        ::fstatat(folder, leaf.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(held, named))
        ::unlinkat(folder, leaf.constData(), 0);
    ::close(lock);
}

// Writes killed before their rename leave "ID.recovery.vistrel-" and six letters
// beside the file. Only the holder of the ID's lock removes them.
void RemoveTemporaries(int folder, const QString& id) {
    const QByteArray leaf = Leaf(id, FileExtension);
    for (const QByteArray& name : FolderNames(folder)) {
        struct stat info {};
        if (IsSaveTemporaryOf(name, leaf) &&
            ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(info.st_mode))
            ::unlinkat(folder, name.constData(), 0);
    }
}

// Reads the recovery file leaf, no further than its header when head is set;
// fileSize receives its size.
bool ReadRecoveryBytesAt(int folder, const QByteArray& leaf, bool head, QByteArray& bytes,
                         qint64& fileSize, QString* reason) {
    const int fd = OpenRegularFileAt(folder, leaf, reason);
    if (fd < 0)
        return false;
    const TDescriptor guard(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        if (reason)
            *reason = SystemReason(errno);
        return false;
    }
    fileSize = static_cast<qint64>(info.st_size);
    bool truncated = false;
    if (!ReadFileBytes(fd, head ? RecoveryHeaderBytes() : MaxRecoveryFileSize(), bytes, &truncated,
                       reason))
        return false;
    // Grown or shrunk while it was read: the size read is the one that counts.
    if (!truncated)
        fileSize = bytes.size();
    return true;
}

QString FolderProblem(const QString& folder) {
    QString path = folder;
    while (path.size() > 1 && !LocalFileExists(path))
        path.truncate(std::max<qsizetype>(path.lastIndexOf(u'/'), 1));
    if (!IsLocalFolder(path))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (::access(FileNameToBytes(path).constData(), W_OK) != 0)
        return SystemReason(errno);
    return QStringLiteral("the folder cannot be made");
}

} // namespace

TRecoverySlot::TRecoverySlot(TRecoveryStore& store, QString id, int lock)
    : m_store(store), m_id(std::move(id)), m_filePath(store.PathOf(m_id, FileExtension)),
      m_lock(lock) {}

TRecoverySlot::~TRecoverySlot() {
    const TDescriptor folder(m_store.OpenFolder(false, false, nullptr));
    ReleaseLock(folder.Get(), Leaf(m_id, LockExtension), m_lock);
}

bool TRecoverySlot::Write(const QByteArray& bytes, QString* reason) {
    QString why;
    const TDescriptor folder(m_store.OpenFolder(false, true, &why));
    const bool written = folder.Get() >= 0 &&
                         SavePrivateFileAt(folder.Get(), Leaf(m_id, FileExtension), bytes, &why);
    m_store.NoteWrite(written, why);
    if (reason)
        *reason = why;
    return written;
}

bool TRecoverySlot::Load(TAnimation& animation, TRecoveryInfo& info, QString* reason) const {
    const TDescriptor folder(m_store.OpenFolder(false, false, reason));
    if (folder.Get() < 0)
        return false;
    const QByteArray leaf = Leaf(m_id, FileExtension);
    QByteArray bytes;
    qint64 size = 0;
    if (!ReadRecoveryBytesAt(folder.Get(), leaf, false, bytes, size, reason))
        return false;
    if (size > bytes.size()) {
        // Larger than any recovery file: its header says what is wrong.
        TRecoveryInfo ignored;
        int frames = 0;
        if (ReadRecoveryHeader(bytes, size, ignored, frames, reason) && reason)
            *reason = QStringLiteral("the recovery file is damaged (it is too large)");
        return false;
    }
    return ReadRecoveryBytes(bytes, animation, info, reason);
}

bool TRecoverySlot::IsRecoveryFile(const QString& fileName) const {
    const TDescriptor folder(m_store.OpenFolder(false, false, nullptr));
    struct stat kept {};
    struct stat named {};
    return folder.Get() >= 0 &&
           ::fstatat(folder.Get(), Leaf(m_id, FileExtension).constData(), &kept,
                     AT_SYMLINK_NOFOLLOW) == 0 &&
           ::stat(FileNameToBytes(fileName).constData(), &named) == 0 && SameFile(kept, named);
}

bool TRecoverySlot::Remove(QString* reason) {
    bool missing = false;
    const TDescriptor folder(m_store.OpenFolder(false, true, reason, &missing));
    if (folder.Get() < 0)
        return missing;
    RemoveTemporaries(folder.Get(), m_id);
    const QByteArray leaf = Leaf(m_id, FileExtension);
    struct stat info {};
    const bool there = ::fstatat(folder.Get(), leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if ((!there && errno == ENOENT) ||
        (there &&
         ::unlinkat(folder.Get(), leaf.constData(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) == 0))
        return true;
    if (reason)
        *reason = SystemReason(errno);
    return false;
}

TRecoveryStore::TRecoveryStore(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder.isEmpty() ? QString() : QDir::cleanPath(folder)) {}

TRecoveryStore::~TRecoveryStore() = default;

QString TRecoveryStore::DefaultFolder() {
    // Read as bytes: a home folder whose name is not UTF-8 is still that folder.
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    QString base;
    // Desktops ignore a relative XDG folder, so Vistrel does too.
    if (state.startsWith('/')) {
        base = FileNameFromBytes(state);
    } else {
        // Without a home, "~/.local/state" would be a folder at the root of
        // the disk that other users share: recovery is off instead.
        const QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/'))
            return {};
        base = FileNameFromBytes(home) + QStringLiteral("/.local/state");
    }
    return QDir::cleanPath(base + QStringLiteral("/vistrel/recovery"));
}

QString TRecoveryStore::PathOf(const QString& id, const char* extension) const {
    return m_folder + u'/' + id + QLatin1String(extension);
}

QString TRecoveryStore::FolderMessage(const QString& reason) const {
    if (m_folder.isEmpty())
        return reason;
    return QStringLiteral("Unable to use the recovery folder %1: %2").arg(m_folder, reason);
}

int TRecoveryStore::OpenFolder(bool create, bool forWriting, QString* reason, bool* missing) const {
    const auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return -1;
    };
    if (m_folder.isEmpty())
        return fail(QStringLiteral("Recovery files are off: neither XDG_STATE_HOME nor HOME "
                                   "names an absolute folder"));
    const QByteArray path = FileNameToBytes(m_folder);
    struct stat seen {};
    if (::lstat(path.constData(), &seen) != 0) {
        const int error = errno;
        if (!create || error != ENOENT) {
            if ((error == ENOENT || error == ENOTDIR) && missing) {
                *missing = true;
                return -1;
            }
            return fail(error == ENOTDIR ? FolderProblem(m_folder) : SystemReason(error));
        }
        // Private from the moment it exists.
        const QString parent = m_folder.left(m_folder.lastIndexOf(u'/'));
        if ((!parent.isEmpty() && !IsLocalFolder(parent) && !MakeLocalFolder(parent)) ||
            (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST))
            return fail(FolderProblem(m_folder));
        if (::lstat(path.constData(), &seen) != 0)
            return fail(SystemReason(errno));
    }
    if (S_ISLNK(seen.st_mode))
        return fail(QStringLiteral("it is a symbolic link, and unsaved work is kept only in a "
                                   "folder of its own"));
    if (!S_ISDIR(seen.st_mode))
        return fail(QStringLiteral("it is not a folder"));
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(SystemReason(errno));
    struct stat info {};
    QString why;
    if (::fstat(fd, &info) != 0)
        why = SystemReason(errno);
    else if (info.st_uid != ::geteuid())
        why = QStringLiteral("it belongs to another user (user ID %1)").arg(info.st_uid);
    // Decided by its mode, so that root is refused a read-only folder too.
    else if (forWriting && (info.st_mode & S_IWUSR) == 0)
        why = QStringLiteral("it is read-only");
    else if ((info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & 0700) != 0)
        why = QStringLiteral("others may enter it, and it cannot be closed to them: %1")
                  .arg(SystemReason(errno));
    if (why.isEmpty())
        return fd;
    ::close(fd);
    return fail(why);
}

void TRecoveryStore::NoteWrite(bool written, const QString& reason) {
    QString message;
    {
        const QMutexLocker locker(&m_mutex);
        if (written) {
            // The problem is over; a new one later is told again.
            m_problem.clear();
            m_reported = false;
            return;
        }
        m_problem =
            m_folder.isEmpty()
                ? reason
                : QStringLiteral("Unable to keep recovery files in %1: %2").arg(m_folder, reason);
        if (m_reported)
            return;
        m_reported = true;
        message = m_problem;
    }
    emit problemFound(message);
}

QString TRecoveryStore::Problem() const {
    const QMutexLocker locker(&m_mutex);
    return m_problem;
}

std::unique_ptr<TRecoverySlot> TRecoveryStore::Create() {
    QString reason;
    const TDescriptor folder(OpenFolder(true, true, &reason));
    if (folder.Get() < 0) {
        NoteWrite(false, reason);
        return nullptr;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString id;
        for (int i = 0; i < IdLength; ++i)
            id += QLatin1Char("0123456789abcdef"[QRandomGenerator::global()->bounded(16)]);
        // An ID whose file is still there (a document left to recover) is never reused.
        struct stat info {};
        if (::fstatat(folder.Get(), Leaf(id, FileExtension).constData(), &info,
                      AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        bool busy = false;
        const int lock = TakeLock(folder.Get(), Leaf(id, LockExtension), &busy, &reason);
        if (lock >= 0)
            return std::unique_ptr<TRecoverySlot>(new TRecoverySlot(*this, id, lock));
        if (!busy) {
            NoteWrite(false, reason);
            return nullptr;
        }
    }
    NoteWrite(false, QStringLiteral("no free name for a recovery file"));
    return nullptr;
}

std::unique_ptr<TRecoverySlot> TRecoveryStore::Claim(const QString& id, QString* reason) {
    const auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return nullptr;
    };
    if (!IsId(id))
        return fail(NoSuchId());
    QString why;
    bool missing = false;
    const TDescriptor folder(OpenFolder(false, true, &why, &missing));
    if (folder.Get() < 0)
        return fail(missing ? NoSuchId()
                            : QStringLiteral("the recovery folder %1: %2").arg(m_folder, why));
    // Whatever has the name is what the listing showed, a link or a folder too:
    // reading it says why it cannot be recovered.
    struct stat info {};
    if (::fstatat(folder.Get(), Leaf(id, FileExtension).constData(), &info, AT_SYMLINK_NOFOLLOW) !=
        0)
        return fail(errno == ENOENT ? NoSuchId() : SystemReason(errno));
    bool busy = false;
    const int lock = TakeLock(folder.Get(), Leaf(id, LockExtension), &busy, &why);
    if (lock < 0)
        return fail(why);
    RemoveTemporaries(folder.Get(), id);
    return std::unique_ptr<TRecoverySlot>(new TRecoverySlot(*this, id, lock));
}

void TRecoveryStore::RemoveOrphans(int folder) const {
    // A Vistrel killed before its document's first write was whole leaves a lock,
    // perhaps a temporary, and nothing to recover.
    const QList<QByteArray> names = FolderNames(folder);
    const QByteArray temporaryMark = QByteArray(FileExtension) + ".vistrel-";
    QStringList ids;
    for (const QByteArray& name : names) {
        QByteArray idBytes;
        if (name.endsWith(LockExtension))
            idBytes = name.chopped(static_cast<qsizetype>(sizeof LockExtension - 1));
        else if (const qsizetype mark = name.indexOf(temporaryMark); mark > 0)
            idBytes = name.left(mark);
        const QString id = QString::fromLatin1(idBytes);
        if (IsId(id) && !ids.contains(id) && !names.contains(Leaf(id, FileExtension)))
            ids << id;
    }
    for (const QString& id : ids) {
        QString reason;
        bool busy = false;
        const QByteArray lockLeaf = Leaf(id, LockExtension);
        const int lock = TakeLock(folder, lockLeaf, &busy, &reason);
        if (lock < 0)
            continue;
        struct stat info {};
        if (::fstatat(folder, Leaf(id, FileExtension).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            RemoveTemporaries(folder, id);
        ReleaseLock(folder, lockLeaf, lock);
    }
}

std::vector<TRecoveryEntry> TRecoveryStore::List(QString* problem) {
    std::vector<TRecoveryEntry> entries;
    QString reason;
    bool missing = false;
    const TDescriptor folder(OpenFolder(false, false, &reason, &missing));
    if (folder.Get() < 0) {
        if (missing)
            return entries;
        if (problem)
            *problem = FolderMessage(reason);
        // The documents cannot be kept either: said now, once, not at the first edit.
        NoteWrite(false, reason);
        return entries;
    }
    struct stat folderInfo {};
    if (::fstat(folder.Get(), &folderInfo) == 0 && (folderInfo.st_mode & S_IWUSR) != 0)
        RemoveOrphans(folder.Get());
    for (const QByteArray& name : FolderNames(folder.Get())) {
        if (!name.endsWith(FileExtension))
            continue;
        TRecoveryEntry entry;
        entry.Id =
            QString::fromLatin1(name.chopped(static_cast<qsizetype>(sizeof FileExtension - 1)));
        if (!IsId(entry.Id) || LockHeld(folder.Get(), Leaf(entry.Id, LockExtension)))
            continue;
        entry.FilePath = PathOf(entry.Id, FileExtension);
        QByteArray head;
        qint64 size = 0;
        entry.Readable =
            ReadRecoveryBytesAt(folder.Get(), name, true, head, size, &entry.Reason) &&
            ReadRecoveryHeader(head, size, entry.Info, entry.FrameCount, &entry.Reason);
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.Readable != b.Readable)
            return a.Readable;
        return a.Readable && a.Info.LastChange > b.Info.LastChange;
    });
    return entries;
}

} // namespace vistrel
