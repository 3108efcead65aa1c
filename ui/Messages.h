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

// A success message with what the operation added on a line of its own (none: the message).
QString WithNote(const QString& message, const QString& note);

// The delete of one record behind its question: find says whether the record is still there
// to be deleted, then "确实要删除该记录吗？" (删除警告, Enter answers Yes), then remove deletes it.
// Done when the record was deleted; otherwise the outcome that stopped it, already shown, or a
// refusal without words when the user answered No. The caller decides what closes.
Outcome ConfirmAndDelete(QWidget* parent, const std::function<Outcome()>& find,
                         const std::function<Outcome()>& remove);

} // namespace tev
