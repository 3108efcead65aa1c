/*
 * Turns domain outcomes into message boxes and questions through TheUi, so every window words them
 * and picks their defaults alike.
 */
#include "ui/Messages.h"

#include "ui/Ui.h"

using namespace Qt::StringLiterals;

namespace tev {

void ShowOutcome(QWidget* parent, const Outcome& outcome) {
    TheUi().Message(parent, outcome.Text());
}

bool AskOverwrite(QWidget* parent, const Outcome& stale, QStringList changes) {
    // A placeholder line keeps the question from showing an empty list.
    if (changes.isEmpty()) changes << u"（本窗口显示的内容没有变化）"_s;
    return TheUi().AskYesNo(parent,
                            stale.message + u"\n\n改动的内容：\n"_s + changes.join(u"\n"_s) +
                                u"\n\n是否用本窗口中的内容覆盖？"_s,
                            u"记录已被修改"_s, DefaultAnswer::No);
}

QString WithNote(const QString& message, const QString& note) {
    return note.isEmpty() ? message : message + u'\n' + note;
}

Outcome ConfirmAndDelete(QWidget* parent, const std::function<Outcome()>& find,
                         const std::function<Outcome()>& remove) {
    // The record is looked up first, so a record already gone is reported instead of asked about.
    if (Outcome there = find(); !there) {
        ShowOutcome(parent, there);
        return there;
    }
    if (!TheUi().AskYesNo(parent, u"确实要删除该记录吗？"_s, u"删除警告"_s, DefaultAnswer::Yes))
        return Outcome::Refuse(QString());
    Outcome deleted = remove();
    // A failed delete is shown here, so the caller must not show it again.
    if (!deleted) ShowOutcome(parent, deleted);
    return deleted;
}

} // namespace tev
