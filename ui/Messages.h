#pragma once
// Showing what a domain operation answered.

#include "domain/Outcome.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace tev {

// The outcome's message in a box (for a database failure with the reason on its own line).
void ShowOutcome(QWidget* parent, const Outcome& outcome);

// Another changed a record since the window read it (stale says who and when): shows what
// changed (changes, one line each) and asks whether the window's fields go over it. Default No.
bool AskOverwrite(QWidget* parent, const Outcome& stale, QStringList changes);

// After a store refused as stale: reads the record again (load), shows what another changed
// since the window read it (changes of the record as read and as it is now) and asks whether the
// window's fields go over it. Yes: read becomes the fresh record, whose version the next store
// names. No, or the record gone or unreadable (which is said): read stays, nothing is stored.
template <typename Record, typename Load, typename Changes>
bool OverwriteAfterAsking(QWidget* parent, const Outcome& stale, Record& read, const Load& load,
                          const Changes& changes) {
    const Result<Record> now = load();
    if (!now) {
        ShowOutcome(parent, now.kind == Outcome::Missing ? Outcome(now) : stale);
        return false;
    }
    if (!AskOverwrite(parent, stale, changes(read, now.value))) return false;
    read = now.value;
    return true;
}

// A success message with what the operation added on a line of its own (none: the message).
QString WithNote(const QString& message, const QString& note);

// The delete of one record behind its question: find says whether the record is still there
// to be deleted, then "确实要删除该记录吗？" (删除警告, Enter answers Yes), then remove deletes it.
// Done when the record was deleted; otherwise the outcome that stopped it, already shown, or a
// refusal without words when the user answered No. The caller decides what closes.
Outcome ConfirmAndDelete(QWidget* parent, const std::function<Outcome()>& find,
                         const std::function<Outcome()>& remove);

} // namespace tev
