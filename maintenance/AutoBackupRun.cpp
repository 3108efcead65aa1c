/*
 * Reads the automatic-backup settings afresh on each call, fills an AutoBackupRequest with their
 * folder and number to keep, the current time and the caller's options, and runs MakeAutoBackup.
 */
#include "maintenance/AutoBackupRun.h"

#include "reports/ProgressForm.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Ui.h"

namespace tev {

AutoBackupOutcome RunAutoBackup(const QString& what, const QStringList& spared, bool totalsAsFound) {
    const AutoBackupSettings settings = ReadAutoBackupSettings(IniFileName, DataDir);
    // The scope lasts until the return, so the progress window stays up while MakeAutoBackup
    // reports percentages through the callback.
    ProgressScope progress(FormProgress, what);
    AutoBackupRequest request;
    request.folder = settings.folder;
    request.keep = settings.keep;
    request.now = TheUi().Now();
    request.spared = spared;
    request.totalsAsFound = totalsAsFound;
    request.progress = [&progress](int percent) { progress.Step(percent); };
    return MakeAutoBackup(Db(), request);
}

} // namespace tev
