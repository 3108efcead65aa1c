#include "ui/Messages.h"

#include "ui/Ui.h"

using namespace Qt::StringLiterals;

namespace tev {

void ShowOutcome(QWidget* parent, const Outcome& outcome) {
    TheUi().Message(parent, outcome.Text());
}

QString WithNote(const QString& message, const QString& note) {
    return note.isEmpty() ? message : message + u'\n' + note;
}

Outcome ConfirmAndDelete(QWidget* parent, const std::function<Outcome()>& find,
                         const std::function<Outcome()>& remove) {
    if (Outcome there = find(); !there) {
        ShowOutcome(parent, there);
        return there;
    }
    if (!TheUi().AskYesNo(parent, u"确实要删除该记录吗？"_s, u"删除警告"_s, DefaultAnswer::Yes))
        return Outcome::Refuse(QString());
    Outcome deleted = remove();
    if (!deleted) ShowOutcome(parent, deleted);
    return deleted;
}

} // namespace tev
