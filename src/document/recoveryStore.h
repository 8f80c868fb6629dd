#pragma once

#include "recoveryFile.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace vistrel {

class TRecoveryStore;

// A document found in the recovery folder whose owner is gone: a crash, a power
// cut or a kill left it behind.
struct TRecoveryEntry {
    QString Id;
    QString FilePath;
    // False for a damaged or foreign file; Reason then says why. Such a file is
    // only reported, never removed unless the user asks.
    bool Readable = false;
    QString Reason;
    TRecoveryInfo Info;
    int FrameCount = 0;
};

// The recovery file of one document, and the lock that tells every other
// instance its owner is alive: a lock on the file ID.lock that the system holds
// for as long as this process runs, and lets go of when it ends in any way. The
// store must outlive its slots.
class TRecoverySlot {
public:
    // Lets go of the lock and keeps the file: a document that was never saved
    // nor closed stays recoverable.
    ~TRecoverySlot();
    TRecoverySlot(const TRecoverySlot&) = delete;
    TRecoverySlot& operator=(const TRecoverySlot&) = delete;

    const QString& Id() const { return m_id; }
    const QString& FilePath() const { return m_filePath; }

    // Replaces the recovery file with bytes, whole or not at all. Safe to call
    // from a worker thread, one write at a time; a failure is also reported to
    // the store.
    bool Write(const QByteArray& bytes, QString* reason = nullptr);
    // Reads the document the recovery file holds.
    bool Load(TAnimation& animation, TRecoveryInfo& info, QString* reason = nullptr) const;
    // Whether fileName leads to the recovery file itself (the same device and
    // inode, through links or another spelling of its path).
    bool IsRecoveryFile(const QString& fileName) const;
    // The document was saved, or closed without saving: nothing is left to
    // recover. The lock stays held until the slot goes.
    bool Remove(QString* reason = nullptr);

private:
    friend class TRecoveryStore;
    TRecoverySlot(TRecoveryStore& store, QString id, int lock);

    TRecoveryStore& m_store;
    QString m_id;
    QString m_filePath;
    int m_lock = -1;
};

// The folder of recovery files ($XDG_STATE_HOME/vistrel/recovery): one file
// (ID.recovery) and one lock (ID.lock) for each document a running Vistrel has
// open. Unsaved work is private: the folder is used only when it is a real
// folder (not a link) of this user that nobody else may enter (a folder of the
// user's own is made so), its files are made for this user alone, and nothing
// in it is reached through a link. A folder that cannot be used costs the
// documents their recovery, and nothing else: the problem is reported once,
// through problemFound.
class TRecoveryStore : public QObject {
    Q_OBJECT
public:
    explicit TRecoveryStore(const QString& folder = DefaultFolder(), QObject* parent = nullptr);
    ~TRecoveryStore() override;

    // $XDG_STATE_HOME/vistrel/recovery, or ~/.local/state/vistrel/recovery when
    // XDG_STATE_HOME is unset or not an absolute path. Empty when neither names
    // an absolute folder: recovery is then off (FolderProblem says why).
    static QString DefaultFolder();
    const QString& Folder() const { return m_folder; }

    // A slot under a fresh ID for a document this instance has open, its lock
    // held. Null when the folder cannot be written (Problem() says why).
    std::unique_ptr<TRecoverySlot> Create();
    // Takes over a document whose owner is gone, to recover or discard it. Null
    // with a reason when there is no such file, its owner is still running, or
    // the folder cannot be used.
    std::unique_ptr<TRecoverySlot> Claim(const QString& id, QString* reason = nullptr);
    // The documents whose owner is gone (no lock, or a lock no running process
    // holds), newest change first, then the damaged and foreign files. Only the
    // files' headers are read; a file damaged further on is found when it is
    // recovered. What such owners left with nothing to recover (a lock, a write
    // cut short before the first file was whole) is removed on the way. When
    // the folder cannot be used, nothing is listed, problem receives the message
    // and problemFound tells it (once); a folder that is not there yet is no
    // problem.
    std::vector<TRecoveryEntry> List(QString* problem = nullptr);

    // Why recovery files cannot be written; empty while they can.
    QString Problem() const;
    // The message that the folder cannot be used for reason.
    QString FolderMessage(const QString& reason) const;

signals:
    // When recovery files cannot be written, with the message to show: once for
    // each problem, until a write works again.
    void problemFound(const QString& message);

private:
    friend class TRecoverySlot;
    void NoteWrite(bool written, const QString& reason);
    QString PathOf(const QString& id, const char* extension) const;
    // The folder opened after its checks, or -1 with the reason. missing is set
    // (without a reason) when there is no folder and create is off.
    int OpenFolder(bool create, bool forWriting, QString* reason, bool* missing = nullptr) const;
    void RemoveOrphans(int folder) const;

    QString m_folder;
    mutable QMutex m_mutex;
    QString m_problem;
    bool m_reported = false;
};

} // namespace vistrel
