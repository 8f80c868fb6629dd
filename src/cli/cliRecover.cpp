#include "cliRecover.h"

#include "cliCommands.h"
#include "recoveryStore.h"
#include "unitAnimation.h"

#include <ostream>

namespace vistrel::cli {

namespace {

int List(TRecoveryStore& store, std::ostream& out, std::ostream& err) {
    QString problem;
    const std::vector<TRecoveryEntry> entries = store.List(&problem);
    if (!problem.isEmpty()) {
        err << Local(problem) << '\n';
        return Failure;
    }
    for (const TRecoveryEntry& entry : entries) {
        if (!entry.Readable) {
            err << "Skipped recovery file " << Local(entry.Id) << ": " << Local(entry.Reason)
                << '\n';
            continue;
        }
        // Escaped, so that every document stays one line of four fields and no
        // name acts on the terminal.
        out << Local(entry.Id) << '\t' << Local(VisibleText(entry.Info.DisplayName())) << '\t'
            << entry.FrameCount << '\t' << Local(LocalTimeText(entry.Info.LastChange)) << '\n';
    }
    return Success;
}

int RecoverOne(TRecoveryStore& store, const QString& id, const QString& target, std::ostream& out,
               std::ostream& err) {
    if (!CheckOutputName(target, err))
        return Failure;
    QString reason;
    const std::unique_ptr<TRecoverySlot> slot = store.Claim(id, &reason);
    TAnimation animation;
    TRecoveryInfo info;
    if (!slot || !slot->Load(animation, info, &reason)) {
        err << "Unable to recover " << Local(id) << ": " << Local(reason) << '\n';
        return Failure;
    }
    // Written over through a link, the recovery file would then be removed as
    // done, and the document with it.
    const QString written = TAnimation::LCDFileName(target);
    if (slot->IsRecoveryFile(written)) {
        err << "Unable to save " << Local(ShortName(written)) << ": it is the recovery file of "
            << Local(id) << " itself\n";
        return Failure;
    }
    if (SaveAnimation(animation, target, out, err) != Success)
        return Failure;
    // The recovery file goes only once everything succeeded: a user who never
    // read where the document went still finds it there.
    out.flush();
    if (!out) {
        err << "Recovered " << Local(id) << " into " << Local(written)
            << ", but the output could not be written: the recovery file is kept\n";
        return Failure;
    }
    if (!slot->Remove(&reason))
        err << "The recovery file " << Local(slot->FilePath())
            << " could not be removed: " << Local(reason) << '\n';
    return Success;
}

} // namespace

int Recover(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    TRecoveryStore store;
    if (arguments.size() < 2)
        return List(store, out, err);
    return RecoverOne(store, arguments[0], arguments[1], out, err);
}

} // namespace vistrel::cli
