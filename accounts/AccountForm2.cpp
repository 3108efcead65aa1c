/*
 * A dialog for adding or editing one account. The caller sets EditName, where empty means a new
 * account, and after accept reads back EditName and EditBase; edit mode also sets EditVersion.
 * FormShow fills the editors and takes a snapshot of what they show. HasChanges compares against
 * that snapshot, and MayAbandon asks before unsaved edits are dropped. ActionYesExecute accepts
 * only a plain amount.
 */
#include "accounts/AccountForm2.h"

#include "domain/Accounts.h"
#include "rules/AmountMessage.h"
#include "rules/PublicFunction.h"
#include "ui/EditorKeys.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tev {

TFormAccount2::TFormAccount2(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormAccount2"_s);
    setWindowTitle(u"新增帐户"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(300, 140);

    auto field = [this](const QString& name, const QString& caption, int top) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(u"Label"_s + name);
        label->setGeometry(16, top, 80, 24);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setGeometry(100, top, 180, 24);
        // The buddy lets each caption pass focus to its edit.
        label->setBuddy(edit);
        return edit;
    };
    Edit1 = field(u"Edit1"_s, u"帐户名称："_s, 18);
    Edit2 = field(u"Edit2"_s, u"起初金额："_s, 52);
    Edit2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    SpeedButton1 = new QPushButton(u"确定"_s, this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setGeometry(100, 96, 84, 28);
    SpeedButton1->setDefault(true);
    SpeedButton2 = new QPushButton(u"取消"_s, this);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    SpeedButton2->setGeometry(196, 96, 84, 28);
    // With autoDefault off, only the default button answers Enter.
    SpeedButton2->setAutoDefault(false);

    // Between the amount and the buttons: told when another PC changes the account meanwhile.
    ChangedElsewhereLine()->setGeometry(100, 77, 190, 18);
    InstallEnterKeys(this, SpeedButton1);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFormAccount2::ActionYesExecute);
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm::Cancel);
}

void TFormAccount2::FormShow() {
    Edit1->clear();
    // The watch is first reset to index 0 and points at the real account only once it has been
    // read.
    WatchRecord(u"Account"_s, 0);
    if (!EditName.isEmpty()) {
        setWindowTitle(u"修改帐户"_s);
        Edit1->setText(EditName);
        // "0" stays as the amount unless the account is read successfully.
        Edit2->setText(u"0"_s);
        const Result<std::optional<AccountRecord>> account = FindAccount(Db(), EditName);
        // On a read failure, the snapshot is still taken of what is shown, so closing asks
        // nothing, and focus is not moved.
        if (!account) {
            ShowOutcome(this, account);
            m_shownName = Edit1->text();
            m_shownBase = Edit2->text();
            return;
        }
        if (account.value) {
            Edit1->setText(account.value->name);
            Edit2->setText(FormatAmount(account.value->base));
            EditVersion = account.value->stamp.version;
            WatchRecord(u"Account"_s, account.value->index);
        }
    } else {
        setWindowTitle(u"新增帐户"_s);
        EditBase = 0;
        Edit2->setText(u"0"_s);
    }
    // These are the texts HasChanges compares against.
    m_shownName = Edit1->text();
    m_shownBase = Edit2->text();
    FocusControl(Edit1);
}

bool TFormAccount2::HasChanges() const {
    // Only text is compared, so typing "0.00" over the shown "0" counts as a change.
    return Edit1->text() != m_shownName || Edit2->text() != m_shownBase;
}

bool TFormAccount2::MayAbandon() {
    // Closing goes ahead without a question when nothing was edited.
    return !HasChanges() || AskAbandonChanges(this);
}

void TFormAccount2::ActionYesExecute() {
    // The opening amount must be a plain amount; an empty box is refused as well.
    const AmountEntry entry = ReadAmountEntry(Edit2->text());
    // Any state other than a plain amount is refused, with the message naming the field, and focus
    // goes back to the amount box.
    if (entry.state != AmountEntry::Amount) {
        TheUi().Message(this, BadAmountMessage(u"起初金额"_s));
        FocusControl(Edit2);
        return;
    }
    const std::optional<double> amount = entry.value;
    const QString name = Edit1->text();
    // A null text is stored as an empty string.
    EditName = name.isNull() ? u""_s : name;
    EditBase = *amount;
    // The caller reads EditName and EditBase only after this accept.
    accept();
}

} // namespace tev
