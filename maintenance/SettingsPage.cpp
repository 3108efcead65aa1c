/*
 * Builds the settings page's groups on the given sheet at fixed positions and handles their
 * buttons. The groups are two password groups, lines saying where the data connection points and
 * what agency details are stored, and four option lists. Every database step goes through Db() and
 * returns a Result or Outcome; a failure is shown with ShowOutcome and ends that step. Each option
 * list item keeps its row's key and version, so a change or delete names the row the user saw, and
 * a stale answer reloads the list. The constructor fills only the connection line; LoadPasswords,
 * ShowAgency and the Load…List calls fill the rest.
 */
#include "maintenance/SettingsPage.h"

#include "access/AskForm.h"
#include "access/ConnectionForm.h"
#include "domain/Access.h"
#include "domain/Agency.h"
#include "domain/Connection.h"
#include "domain/Lists.h"
#include "domain/Options.h"
#include "maintenance/AgencyForm.h"
#include "rules/Passwords.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/PasswordBox.h"
#include "ui/Shell.h"
#include "ui/Ui.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tev {

// The texts of one option list; the four differ only in their word (种类, 类别, 凭证, 进度).
struct SettingsContent::OptionMessages {
    QString caption;
    QString loadFailure;
    QString addPrompt;
    QString changePrompt;
    QString emptyName;
    QString duplicate;
    QString noSelectionChange;
    QString noSelectionDelete;
};

// The table follows the type numbers 1 to 4, so type n reads texts[n-1]; for example, type 2 reads
// the 款项类别 texts. The type must be within that range.
const SettingsContent::OptionMessages& SettingsContent::Texts(OptionList type) {
    static const OptionMessages texts[4] = {
        {u"业务种类"_s, u"读入帐款收支种类失败"_s, u"请输入种类的名称"_s, u"请输入种类的名称"_s,
         u"种类名不能为空"_s, u"存在同名的种类，请改名"_s, u"请先选中要修改的种类"_s,
         u"请先选中要删除的种类"_s},
        {u"款项类别"_s, u"读入帐款类别失败"_s, u"请输入新类别的名称"_s, u"请输入类别的名称"_s,
         u"类别名不能为空"_s, u"存在同名的类别，请改名"_s, u"请先选中要修改的类别"_s,
         u"请先选中要删除的类别"_s},
        {u"款项凭证"_s, u"读入帐款类别失败"_s, u"请输入新凭证的名称"_s, u"请输入凭证的名称"_s,
         u"凭证名不能为空"_s, u"存在同名的凭证，请改名"_s, u"请先选中要修改的凭证"_s,
         u"请先选中要删除的凭证"_s},
        {u"业务进度"_s, u"读入业务进度失败"_s, u"请输入新进度的名称"_s, u"请输入进度的名称"_s,
         u"进度名不能为空"_s, u"存在同名的进度，请改名"_s, u"请先选中要修改的进度"_s,
         u"请先选中要删除的进度"_s},
    };
    return texts[int(type) - 1];
}

namespace {

// Creates a named label placed only by its geometry; the page's groups use no layouts.
QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QPushButton* MakeButton(const QString& name, const QString& text, QWidget* parent, const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

} // namespace

SettingsContent::SettingsContent(QWidget* sheet) : QObject(sheet) {
    setObjectName(u"SettingsContent"_s);

    // The management roles' sign-in passwords, right of the print layout group.
    GroupBox2 = new QGroupBox(u"用户权限管理"_s, sheet);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    // This is the same 322 by 64 size that TFormPasswords fixes when it borrows the group, so the
    // group looks the same in both places.
    GroupBox2->setGeometry(332, 16, 322, 64);
    ComboBox1 = new QComboBox(GroupBox2);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    // These items are role names. LoadRolePassword looks them up by text, and Button10Click stores
    // under that text.
    ComboBox1->addItems({u"管理员"_s, u"财务主管"_s, u"财务总监"_s, u"总经理"_s});
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setGeometry(12, 26, 90, 24);
    MakeLabel(u"Label7"_s, u"密码："_s, GroupBox2, QRect(112, 26, 40, 24));
    Edit1 = new QLineEdit(GroupBox2);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setGeometry(152, 26, 98, 24);
    MakePasswordBox(Edit1);
    Button10 = MakeButton(u"Button10"_s, u"确定"_s, GroupBox2, QRect(258, 25, 52, 26));

    // The modification password.
    GroupBox3 = new QGroupBox(u"资料修改密码"_s, sheet);
    GroupBox3->setObjectName(u"GroupBox3"_s);
    GroupBox3->setGeometry(332, 92, 322, 64);
    MakeLabel(u"Label8"_s, u"密码："_s, GroupBox3, QRect(12, 26, 40, 24));
    Edit2 = new QLineEdit(GroupBox3);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setGeometry(52, 26, 198, 24);
    MakePasswordBox(Edit2);
    Button11 = MakeButton(u"Button11"_s, u"确定"_s, GroupBox3, QRect(258, 25, 52, 26));

    // activated fires only when the user makes a choice. It reloads the chosen role's password and
    // then the modification password.
    connect(ComboBox1, &QComboBox::activated, this, [this] { LoadPasswords(); });
    connect(Button10, &QPushButton::clicked, this, &SettingsContent::Button10Click);
    connect(Button11, &QPushButton::clicked, this, &SettingsContent::Button11Click);

    // Where the data is, below the option lists.
    GroupBox5 = new QGroupBox(u"数据库连接"_s, sheet);
    GroupBox5->setObjectName(u"GroupBox5"_s);
    GroupBox5->setGeometry(16, 434, 638, 64);
    ConnectionLabel = MakeLabel(u"ConnectionLabel"_s, QString(), GroupBox5, QRect(12, 26, 520, 24));
    Button15 = MakeButton(u"Button15"_s, u"更改…"_s, GroupBox5, QRect(550, 25, 76, 26));
    connect(Button15, &QPushButton::clicked, this, &SettingsContent::Button15Click);
    // The connection line is filled at once from the settings file. The agency line and the option
    // lists wait for their own load calls.
    ShowConnection();

    // The agency's details, between the option lists and the connection.
    AgencyGroup = new QGroupBox(u"单位信息"_s, sheet);
    AgencyGroup->setObjectName(u"AgencyGroup"_s);
    AgencyGroup->setGeometry(16, 362, 638, 64);
    AgencyLabel = MakeLabel(u"AgencyLabel"_s, QString(), AgencyGroup, QRect(12, 26, 520, 24));
    AgencyButton = MakeButton(u"AgencyButton"_s, u"修改…"_s, AgencyGroup, QRect(550, 25, 76, 26));
    connect(AgencyButton, &QPushButton::clicked, this, &SettingsContent::AgencyButtonClick);

    // The four option lists side by side, each with its add, change and delete buttons below.
    GroupBox4 = new QGroupBox(u"参数设置"_s, sheet);
    GroupBox4->setObjectName(u"GroupBox4"_s);
    GroupBox4->setGeometry(16, 168, 638, 186);
    // These pointer tables let one loop create and store all four lists and twelve buttons.
    // buttonNumbers keeps the buttons' object names, which skip 10 and 11 because those belong to
    // the password buttons.
    QListWidget** lists[] = {&ListBox1, &ListBox2, &ListBox3, &ListBox4};
    QPushButton** buttons[4][3] = {{&Button1, &Button2, &Button3},
                                   {&Button4, &Button5, &Button6},
                                   {&Button7, &Button8, &Button9},
                                   {&Button12, &Button13, &Button14}};
    const int buttonNumbers[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {12, 13, 14}};
    const QString captions[3] = {u"新增"_s, u"修改"_s, u"删除"_s};
    for (int i = 0; i < 4; ++i) {
        const OptionList type = kOptionLists[i];
        // The columns are 156 apart. List i starts at 12 + 156·i, so the fourth list starts at 480
        // and ends at 626, inside the 638-wide group.
        const int x = 12 + i * 156;
        MakeLabel(u"Label%1"_s.arg(11 + i), Texts(type).caption, GroupBox4, QRect(x, 24, 146, 20));
        auto* list = new QListWidget(GroupBox4);
        list->setObjectName(u"ListBox%1"_s.arg(int(type)));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSpacing(1);
        // One face for Chinese and Latin options alike: the Song face's Latin letters are drawn
        // noticeably smaller than its Chinese ones.
        list->setFont(HeiFont(9));
        list->setGeometry(x, 46, 146, 92);
        *lists[i] = list;
        // Button b of a list sits at x + 50·b and is 46 wide. For example, the first list's delete
        // button is at 112.
        for (int b = 0; b < 3; ++b)
            *buttons[i][b] = MakeButton(u"Button%1"_s.arg(buttonNumbers[i][b]), captions[b], GroupBox4,
                                        QRect(x + b * 50, 146, 46, 26));
        // Each lambda captures its list's type, so one set of handlers serves all four lists.
        connect(*buttons[i][0], &QPushButton::clicked, this, [this, type] { AddOption(type); });
        connect(*buttons[i][1], &QPushButton::clicked, this, [this, type] { ChangeOption(type); });
        connect(*buttons[i][2], &QPushButton::clicked, this, [this, type] { DeleteOption(type); });
        // Double-clicking an option is the same as its list's change button.
        connect(list, &QListWidget::itemDoubleClicked, this, [this, type] { ChangeOption(type); });
    }
}

// Progress falls through to ListBox4, and so does any value the three other cases do not match.
QListWidget* SettingsContent::List(OptionList type) const {
    switch (type) {
    case OptionList::Business:
        return ListBox1;
    case OptionList::MoneyCategory:
        return ListBox2;
    case OptionList::MoneyProof:
        return ListBox3;
    case OptionList::Progress:
        break;
    }
    return ListBox4;
}

// ---- Passwords -------------------------------------------------------------------------

void SettingsContent::LoadPasswords() {
    // The modification password is read only if the role's read succeeded, so one database failure
    // shows one message instead of two.
    if (LoadRolePassword()) LoadModifyPassword();
}

bool SettingsContent::LoadRolePassword() {
    // The Power row is looked up by the role name shown in ComboBox1. Only a failed read returns
    // false; a missing row still returns true.
    const Result<std::optional<PowerRow>> role = FindPower(Db(), ComboBox1->currentText());
    if (!role) {
        ShowOutcome(nullptr, role);
        return false;
    }
    if (role.value) ShowPasswordSet(Edit1, PasswordSet(role.value->key));
    return true;
}

bool SettingsContent::LoadModifyPassword() {
    const Result<std::optional<QString>> modify = ModifyPasswordKey(Db());
    if (!modify) {
        ShowOutcome(nullptr, modify);
        return false;
    }
    if (modify.value) ShowPasswordSet(Edit2, PasswordSet(*modify.value));
    return true;
}

namespace {

// Writes a password into the first Power row of that name. False, with the message shown,
// when there is no such row or the write failed.
bool StorePassword(QWidget* parent, const QString& name, const QString& password,
                   const QString& missingMessage) {
    // The tev:: qualification calls the domain store, not this wrapper. An Outcome converts to
    // false on failure, and the wrapper only adds showing it against parent.
    const Outcome stored = tev::StorePassword(Db(), name, password, missingMessage);
    if (!stored) ShowOutcome(parent, stored);
    return bool(stored);
}

// Yes is what the user has just asked for: Enter stores the password.
bool ConfirmPassword(QWidget* parent, const QString& password) {
    // The question shows the new password in clear so the user can check it before it is stored.
    return TheUi().AskYesNo(parent, u"确定要把该密码修改为 %1 吗？"_s.arg(password), u"修改确认"_s,
                            DefaultAnswer::Yes);
}

} // namespace

void SettingsContent::ShowConnection() {
    const DataConnection c = ReadDataConnection(IniFileName);
    // Only a server connection has a host, port, database and user to show. Otherwise the line
    // names Tevrano.mdb in DataDir, with native separators.
    ConnectionLabel->setText(
        c.engine == Engine::Server
            ? u"服务器 %1:%2 上的数据库“%3”（用户 %4）"_s.arg(c.server.host)
                  .arg(c.server.port)
                  .arg(c.server.database, c.server.user)
            : u"本机数据文件：%1"_s.arg(QDir::toNativeSeparators(DataDir + u"Tevrano.mdb"_s)));
    // The tooltip repeats the text in case it runs past the label's 520 pixels.
    ConnectionLabel->setToolTip(ConnectionLabel->text());
}

void SettingsContent::Button15Click() {
    // The settings are read before and after the dialog so that only a real change brings up the
    // restart notice.
    const DataConnection before = ReadDataConnection(IniFileName);
    FormConnection->Connection = before;
    if (TheUi().ShowModal(FormConnection) != QDialog::Accepted) return;
    ShowConnection();
    const DataConnection after = ReadDataConnection(IniFileName);
    // A change of engine always counts. Between two server settings, only a different server
    // counts, and two embedded-file settings never count as a change.
    if (after.engine != before.engine || (after.engine == Engine::Server && !(after.server == before.server)))
        TheUi().Message(TheShell().Window(), u"新的数据库连接在重新启动软件后使用。"_s, u"数据库连接"_s,
                        MsgIcon::Information);
}

void SettingsContent::ShowAgency() {
    const Result<AgencyRecord> agency = LoadAgency(Db());
    QString text;
    // A failed load puts its message in the label in place of the details.
    if (!agency) {
        text = agency.message;
    } else {
        const AgencyDetails& d = agency.value.details;
        QStringList parts;
        if (!d.name.isEmpty()) parts << u"单位名称：%1"_s.arg(d.name);
        if (!d.phone.isEmpty()) parts << u"电话：%1"_s.arg(d.phone);
        if (!d.seal.isEmpty()) parts << u"已设置印章"_s;
        // Only the filled parts are listed, joined by an ideographic space. When nothing is
        // filled, the label says the details are not yet set.
        text = parts.isEmpty() ? u"尚未填写（打印时标题处不显示单位名称）"_s : parts.join(u"　"_s);
    }
    // The text is elided to the label's current width, so long details stay on one line; the
    // tooltip keeps the whole text.
    AgencyLabel->setText(AgencyLabel->fontMetrics().elidedText(text, Qt::ElideRight, AgencyLabel->width()));
    AgencyLabel->setToolTip(text);
}

void SettingsContent::AgencyButtonClick() {
    // Only an accepted window reloads the line, so a cancelled edit leaves it as it was.
    if (TheUi().ShowModal(FormAgency) == QDialog::Accepted) ShowAgency();
}

namespace {

// The password typed into box; none, said and with the cursor put there, when the box still
// shows only whether one is set.
std::optional<QString> NewPassword(QLineEdit* box) {
    const std::optional<QString> typed = TypedPassword(box);
    if (!typed) {
        TheUi().Message(TheShell().Window(), u"请先输入新的密码"_s);
        box->setFocus();
    }
    return typed;
}

} // namespace

void SettingsContent::Button10Click() {
    const std::optional<QString> typed = NewPassword(Edit1);
    if (!typed) {
        // m_focused records where the failed check sent focus, for FocusedControl.
        m_focused = Edit1;
        return;
    }
    const QString password = *typed;
    if (!ConfirmPassword(TheShell().Window(), password)) {
        LoadRolePassword(); // nothing was stored: the box shows what is
        return;
    }
    // The password is stored under the role chosen in ComboBox1 at the time of the click. The
    // missing-row message covers a role whose Power row no longer exists.
    if (!StorePassword(TheShell().Window(), ComboBox1->currentText(), password, u"该用户密码已被删除"_s))
        return;
    TheUi().Message(TheShell().Window(), u"用户密码修改成功"_s);
    // Reloading replaces the typed text with what is now stored, in both password boxes.
    LoadPasswords();
}

void SettingsContent::Button11Click() {
    const std::optional<QString> typed = NewPassword(Edit2);
    if (!typed) {
        m_focused = Edit2;
        return;
    }
    const QString password = *typed;
    if (!ConfirmPassword(TheShell().Window(), password)) {
        LoadModifyPassword();
        return;
    }
    // The modification password is kept in the Power row named 修改 and goes through the same store
    // as the roles' passwords.
    if (!StorePassword(TheShell().Window(), u"修改"_s, password, u"该密码已被删除"_s)) return;
    TheUi().Message(TheShell().Window(), u"密码修改成功"_s);
    LoadPasswords();
}

// ---- Option lists ----------------------------------------------------------------------

void SettingsContent::LoadList(OptionList type) {
    QListWidget* list = List(type);
    // The list is cleared before the read, so a failed read leaves it empty instead of showing old
    // rows.
    list->clear();
    Result<std::vector<OptionEntry>> options = OptionEntries(Db(), type);
    if (!options) {
        options.message = Texts(type).loadFailure; // the list's own words
        ShowOutcome(nullptr, options);
        return;
    }
    if (options.value.empty()) return;
    // Each line keeps the key and version it showed: a change or delete names them, so an
    // option another PC changed meanwhile is refused rather than changed blind.
    for (const OptionEntry& option : options.value) {
        auto* item = new QListWidgetItem(option.text, list);
        item->setData(Qt::UserRole, option.row.key);
        item->setData(Qt::UserRole + 1, option.row.stamp.version);
    }
    // The last option becomes the current row, so a list that was just reloaded has a row ready
    // for change or delete.
    list->setCurrentRow(list->count() - 1);
}

void SettingsContent::LoadReasonList() {
    LoadList(OptionList::Business);
}
void SettingsContent::LoadMoneyTypeList() {
    LoadList(OptionList::MoneyCategory);
}
void SettingsContent::LoadTokenList() {
    LoadList(OptionList::MoneyProof);
}
void SettingsContent::LoadStateList() {
    LoadList(OptionList::Progress);
}

bool SettingsContent::AskOption(const QString& prompt, QString& text) {
    FormAsk->AskCaption = u"参数设置"_s;
    FormAsk->AskPrompt = prompt;
    FormAsk->AskValue = text;
    // FormAsk is shared, so its caption, prompt, value and masking are all set on every use; a
    // null QChar turns masking off.
    FormAsk->SetPasswordChar(QChar());
    if (TheUi().ShowModal(FormAsk) != QDialog::Accepted) return false;
    text = FormAsk->AskValue;
    return true;
}

bool SettingsContent::FindOption(OptionList type, const QString& text, bool& found, qint64* key) {
    // The tev:: qualification calls the domain lookup, not this member.
    const Result<std::optional<OptionRow>> option = tev::FindOption(Db(), type, text);
    if (!option) {
        ShowOutcome(nullptr, option);
        return false;
    }
    found = option.value.has_value();
    // The key is written only when a row was found and the caller asked for it.
    if (found && key) *key = option.value->key;
    return true;
}

bool SettingsContent::SelectedText(OptionList type, const QString& noSelection, QString& text,
                                   OptionRow* row) {
    QListWidget* list = List(type);
    QListWidgetItem* item = list->currentItem();
    // A current item alone is not enough, because a list can keep a current item with nothing
    // selected. The item must also be selected.
    if (!item || !item->isSelected()) {
        TheUi().Message(TheShell().Window(), noSelection);
        m_focused = list;
        list->setFocus();
        return false;
    }
    text = item->text();
    if (row) {
        // The key and version are read back from the item roles where LoadList stored them.
        row->key = item->data(Qt::UserRole).toLongLong();
        row->stamp.version = item->data(Qt::UserRole + 1).toLongLong();
    }
    return true;
}

void SettingsContent::AddOption(OptionList type) {
    const OptionMessages& t = Texts(type);
    QString text;
    if (!AskOption(t.addPrompt, text)) return;
    if (text.isEmpty()) {
        TheUi().Message(TheShell().Window(), t.emptyName);
        return;
    }
    bool found = false;
    // The name is checked against the database, not the list on screen, so an option another PC
    // added is caught as a duplicate too.
    if (!FindOption(type, text, found)) return;
    if (found) {
        TheUi().Message(TheShell().Window(), t.duplicate);
        return;
    }
    if (const Outcome added = tev::AddOption(Db(), type, text); !added) {
        ShowOutcome(TheShell().Window(), added);
        return;
    }
    LoadList(type);
}

void SettingsContent::ChangeOption(OptionList type) {
    const OptionMessages& t = Texts(type);
    QString oldText;
    OptionRow shown;
    if (!SelectedText(type, t.noSelectionChange, oldText, &shown)) return;
    QString text = oldText;
    if (!AskOption(t.changePrompt, text)) return;
    if (text.isEmpty()) {
        TheUi().Message(TheShell().Window(), t.emptyName);
        return;
    }
    // An unchanged name ends quietly. Without this check, the lookup below would find the option
    // itself and report a duplicate.
    if (text == oldText) return;
    bool found = false;
    if (!FindOption(type, text, found)) return;
    if (found) {
        TheUi().Message(TheShell().Window(), t.duplicate);
        return;
    }
    // The change names the key and version the list showed. A Stale result means another PC
    // changed the row since, so the list is reloaded to show the row as it now is.
    const Outcome changed = tev::ChangeOption(Db(), shown.key, text, shown.stamp.version, CurrentUser);
    if (!changed) {
        ShowOutcome(TheShell().Window(), changed);
        if (changed.kind == Outcome::Stale) LoadList(type); // show what is there now
        return;
    }
    LoadList(type);
}

void SettingsContent::DeleteOption(OptionList type) {
    QString text;
    OptionRow shown;
    if (!SelectedText(type, Texts(type).noSelectionDelete, text, &shown)) return;
    bool found = false;
    // The row is looked up by its text. An option renamed or deleted elsewhere is reported as gone
    // before any question is asked.
    if (!FindOption(type, text, found)) return;
    if (!found) {
        TheUi().Message(TheShell().Window(), u"该记录已不存在"_s);
        return;
    }
    // Documents keep the text they were stored with; the question says how many hold it.
    const Result<int> users = DocumentsUsingOption(Db(), type, text);
    if (!users) {
        ShowOutcome(TheShell().Window(), users);
        return;
    }
    QString question = u"确实要删除该参数吗？"_s;
    // When documents use the option, the question first gives their count and the option's text.
    // For example, with 3 documents it starts "有3张单据使用…".
    if (users.value > 0)
        question = u"有%1张单据使用“%2”，删除后这些单据保留原值。\n"_s.arg(users.value).arg(text) + question;
    if (!TheUi().AskYesNo(TheShell().Window(), question, u"删除警告"_s, DefaultAnswer::Yes)) return;
    // The delete names the key and version that were shown, so a row changed elsewhere comes back
    // as Stale and the list is reloaded.
    if (const Outcome deleted = tev::DeleteOption(Db(), shown.key, shown.stamp.version); !deleted) {
        ShowOutcome(TheShell().Window(), deleted);
        if (deleted.kind == Outcome::Stale) LoadList(type);
        return;
    }
    LoadList(type);
}

} // namespace tev
