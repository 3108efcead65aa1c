#pragma once
// An editor worked from the keyboard: Enter goes from field to field and stores after the last,
// Escape leaves (TForm::Cancel) after asking whether what was typed goes.

#include <QList>

class QAbstractButton;
class QWidget;

namespace tev {

// Installs on the editor's fields (made before the call) what Enter does in them: it moves the
// cursor on to the next field in tab order that takes input now (see InputFields); in the last
// such field it presses store, as a click would, with all the store's checks. Ctrl+Enter
// (Ctrl+Return) presses store from any field or button. A multi-line field keeps Enter for its
// new lines and a drop-down list whose list is open keeps it for its choice. Nothing happens
// while store is hidden or disabled (a locked document stores nothing).
void InstallEnterKeys(QWidget* editor, QAbstractButton* store);

// An editor left with changes not stored (取消, Escape, the close button): "是否放弃所做的修改？"
// (放弃修改). No is the default, so that an Escape and an Enter pressed in haste keep what was
// typed. True when the changes go.
bool AskAbandonChanges(QWidget* editor);

// The fields of a window that take input now, in tab order: line edits, drop-down lists, date
// and number boxes and text boxes that are enabled, not read-only, shown (or to be shown with
// the window) and reached by Tab.
QList<QWidget*> InputFields(QWidget* window);

} // namespace tev
