// The settings page: the management roles' and the modification password, and the four
// option lists of the editors.

#include "tests/support/AppFixture.h"

#include "bills/BuySellForm.h"

#include "access/AskForm.h"
#include "access/LoginForm.h"
#include "app/Forms.h"
#include "app/MainForm.h"
#include "app/ShareDM.h"
#include "maintenance/AgencyForm.h"
#include "maintenance/SettingsPage.h"
#include "rules/Passwords.h"
#include "ui/Globals.h"
#include "ui/PasswordBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace tev;
using tevtest::AppFixture;

namespace {

class SettingsPageTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        OpenDatabase();
        page = FormMain->Settings;
        ASSERT_NE(page, nullptr);
    }

    QString Key(const QString& name) {
        return Scalar(u"SELECT PowerKey FROM Power WHERE PowerName = ?"_s, {name}).toString();
    }
    // Whether the stored password of the row is the one given (kept as its hash; none for "").
    bool KeyIs(const QString& name, const QString& password) {
        const QString key = Key(name);
        return (password.isEmpty() || IsPasswordHash(key)) && PasswordMatches(key, password);
    }
    // What a password box shows: masked always; the stand-in says whether one is set.
    static QString Shows(QLineEdit* box) {
        if (box->echoMode() != QLineEdit::Password) return u"unmasked: "_s + box->text();
        const std::optional<QString> typed = TypedPassword(box);
        if (!typed) return box->text().isEmpty() ? u"（未设置）"_s : u"（已设置）"_s;
        return *typed;
    }
    // The user selects what the box shows and types over it (nothing: deletes it).
    static void TypeOver(QLineEdit* box, const QString& text) {
        box->selectAll();
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &del);
        if (text.isEmpty()) return;
        QKeyEvent type(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(box, &type);
    }
    QStringList Items(int type) const {
        QStringList items;
        for (int i = 0; i < page->List(OptionList(type))->count(); ++i)
            items << page->List(OptionList(type))->item(i)->text();
        return items;
    }
    QStringList Stored(int type) {
        ResultSet rs;
        EXPECT_TRUE(ShareDM->ADOConnection1.Query(
            u"SELECT ParameterValue FROM Parameter WHERE ParameterType = ? "_s, {type}, &rs));
        QStringList values;
        for (rs.First(); !rs.Eof(); rs.Next())
            values << rs.AsString(u"ParameterValue"_s);
        values.sort();
        return values;
    }
    // The list box's texts in sorted order (the database decides the order they come in).
    QStringList Listed(int type) const {
        QStringList items = Items(type);
        items.sort();
        return items;
    }
    void Select(int type, const QString& text) {
        const int row = Items(type).indexOf(text);
        ASSERT_GE(row, 0) << text.toStdString();
        page->List(OptionList(type))->setCurrentRow(row);
    }
    static QStringList Sorted(QStringList values) {
        values.sort();
        return values;
    }
    void ChooseRole(const QString& role) {
        page->ComboBox1->setCurrentIndex(page->ComboBox1->findText(role));
        page->LoadPasswords(); // what a user's choice runs
    }
    // The prompt "参数设置": checks its prompt and initial text, then answers (or cancels).
    void ExpectPrompt(const QString& prompt, const QString& initial, const QString& answer, bool ok = true) {
        ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [=](TFormAsk* a) {
            EXPECT_EQ(a->windowTitle(), u"参数设置"_s);
            EXPECT_EQ(a->Label1->text(), prompt);
            EXPECT_EQ(a->Edit1->text(), initial);
            EXPECT_EQ(a->PasswordChar(), QChar());
            a->Edit1->setText(answer);
            (ok ? a->BitBtn1 : a->BitBtn2)->click();
        });
    }

    SettingsContent* page = nullptr;
};

TEST_F(SettingsPageTest, AdministratorSignInLoadsListsAndPasswords) {
    // Passwords kept in clear by an older program still let their users in.
    Sql(u"UPDATE Power SET PowerKey = 'adm' WHERE PowerName = '管理员'"_s);
    Sql(u"UPDATE Power SET PowerKey = ? WHERE PowerName = '修改'"_s, {HashPassword(u"mod"_s)});
    Sql(u"DELETE FROM Parameter WHERE ParameterType = 2"_s);
    ExpectSignIn(u"管理员"_s, u"adm"_s);
    ASSERT_TRUE(FormMain->SignIn());
    EXPECT_EQ(page->ComboBox1->currentText(), u"管理员"_s);
    // The boxes are masked and never hold a password, only whether one is set.
    EXPECT_EQ(Shows(page->Edit1), u"（已设置）"_s);
    EXPECT_EQ(Shows(page->Edit2), u"（已设置）"_s);
    EXPECT_FALSE(page->Edit1->text().contains(u"adm"_s));
    EXPECT_EQ(Listed(1), Stored(1));
    EXPECT_EQ(Items(1).size(), 3);
    EXPECT_EQ(page->ListBox1->currentRow(), 2); // the last option is selected
    EXPECT_TRUE(Items(2).isEmpty());            // an empty list stays empty
    EXPECT_EQ(page->ListBox2->currentRow(), -1);
    EXPECT_EQ(Listed(3), Stored(3));
    EXPECT_EQ(Listed(4), Stored(4));
    // Another role shows its own; a typed, unapplied password is discarded.
    page->Edit1->setText(u"typed"_s);
    ChooseRole(u"总经理"_s);
    EXPECT_EQ(Shows(page->Edit1), u"（未设置）"_s);
    Sql(u"UPDATE Power SET PowerKey = ? WHERE PowerName = '财务主管'"_s, {HashPassword(u"boss"_s)});
    ChooseRole(u"财务主管"_s);
    EXPECT_EQ(Shows(page->Edit1), u"（已设置）"_s);
}

TEST_F(SettingsPageTest, RolePasswordIsStoredAsItsHashAndUsedAtTheNextSignIn) {
    Sql(u"UPDATE Power SET PowerKey = ? WHERE PowerName = '总经理'"_s, {HashPassword(u"old"_s)});
    const QString old = Key(u"总经理"_s);
    ChooseRole(u"总经理"_s);
    // Left as shown, there is nothing to store: said, and the cursor put in the box.
    ui.ExpectMessage(u"请先输入新的密码"_s);
    page->Button10->click();
    EXPECT_EQ(page->FocusedControl(), page->Edit1);
    EXPECT_EQ(Key(u"总经理"_s), old);

    // Typed after the stand-in (no selection), what was typed is the password.
    page->Edit1->end(false);
    QKeyEvent type(QEvent::KeyPress, 0, Qt::NoModifier, u"O'Neil 9"_s);
    QCoreApplication::sendEvent(page->Edit1, &type);
    EXPECT_EQ(Shows(page->Edit1), u"O'Neil 9"_s);
    TypeOver(page->Edit2, u"typed"_s);
    // Enter confirms the change asked for. No: nothing written, and the box shows the stored
    // state again; the other box is left alone.
    ui.ExpectYesNo(u"确定要把该密码修改为 O'Neil 9 吗？"_s, u"修改确认"_s, false, DefaultAnswer::Yes);
    page->Button10->click();
    EXPECT_EQ(Key(u"总经理"_s), old);
    EXPECT_EQ(Shows(page->Edit1), u"（已设置）"_s);
    EXPECT_EQ(Shows(page->Edit2), u"typed"_s);
    // Yes: stored for that role only, as its hash.
    TypeOver(page->Edit1, u"O'Neil 9"_s);
    ui.ExpectYesNo(u"确定要把该密码修改为 O'Neil 9 吗？"_s, u"修改确认"_s, true, DefaultAnswer::Yes);
    ui.ExpectMessage(u"用户密码修改成功"_s);
    page->Button10->click();
    EXPECT_TRUE(KeyIs(u"总经理"_s, u"O'Neil 9"_s));
    EXPECT_FALSE(Key(u"总经理"_s).contains(u"O'Neil"_s));
    EXPECT_EQ(Key(u"财务主管"_s), u""_s);
    EXPECT_EQ(Key(u"管理员"_s), u""_s);
    EXPECT_EQ(Shows(page->Edit1), u"（已设置）"_s);

    // A wrong password is refused at sign-in; the right one lets the role in.
    ExpectSignIn(u"总经理"_s, u"O'Neil 8"_s);
    ui.ExpectMessage(u"密码错误，请重新操作"_s);
    EXPECT_FALSE(FormMain->SignIn());
    ExpectSignIn(u"总经理"_s, u"O'Neil 9"_s);
    ASSERT_TRUE(FormMain->SignIn());
    EXPECT_EQ(CurrentUser, u"总经理"_s);
    // The settings page is the administrator's: signed in as the manager it cannot be used.
    EXPECT_FALSE(page->Button10->isEnabled() && FormMain->TabSheet5->isEnabled());
    ExpectSignIn(u"管理员"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());

    // Emptied, the role has no password and an empty answer lets it in.
    ChooseRole(u"总经理"_s);
    TypeOver(page->Edit1, u""_s);
    ui.ExpectYesNo(u"确定要把该密码修改为  吗？"_s, u"修改确认"_s, true);
    ui.ExpectMessage(u"用户密码修改成功"_s);
    page->Button10->click();
    EXPECT_EQ(Key(u"总经理"_s), u""_s);
    EXPECT_EQ(Shows(page->Edit1), u"（未设置）"_s);
    ExpectSignIn(u"总经理"_s, u""_s);
    EXPECT_TRUE(FormMain->SignIn());
}

TEST_F(SettingsPageTest, ModificationPasswordGuardsChanges) {
    TypeOver(page->Edit2, u"k1"_s);
    ui.ExpectYesNo(u"确定要把该密码修改为 k1 吗？"_s, u"修改确认"_s, true, DefaultAnswer::Yes);
    ui.ExpectMessage(u"密码修改成功"_s);
    page->Button11->click();
    EXPECT_TRUE(KeyIs(u"修改"_s, u"k1"_s));
    EXPECT_EQ(Key(u"管理员"_s), u""_s);

    // No: the box shows the password in force is set; the role's box is left alone.
    TypeOver(page->Edit1, u"typed"_s);
    TypeOver(page->Edit2, u"k2"_s);
    ui.ExpectYesNo(u"确定要把该密码修改为 k2 吗？"_s, u"修改确认"_s, false, DefaultAnswer::Yes);
    page->Button11->click();
    EXPECT_TRUE(KeyIs(u"修改"_s, u"k1"_s));
    EXPECT_EQ(Shows(page->Edit2), u"（已设置）"_s);
    EXPECT_EQ(Shows(page->Edit1), u"typed"_s);

    // Asked where changes are guarded: the wrong one is refused, the right one lets through.
    ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [](TFormAsk* a) {
        a->Edit1->setText(u"k2"_s);
        a->BitBtn1->click();
    });
    ui.ExpectMessage(u"密码错误，请重新操作"_s);
    EXPECT_FALSE(ShareDM->AskModifyPassword(u"修改密码"_s, u"请输入资料修改密码"_s, u""_s));
    ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [](TFormAsk* a) {
        a->Edit1->setText(u"k1"_s);
        a->BitBtn1->click();
    });
    EXPECT_TRUE(ShareDM->AskModifyPassword(u"修改密码"_s, u"请输入资料修改密码"_s, u""_s));

    // Emptied: guarded changes go ahead without a prompt.
    TypeOver(page->Edit2, u""_s);
    ui.ExpectYesNo(u"确定要把该密码修改为  吗？"_s, u"修改确认"_s, true);
    ui.ExpectMessage(u"密码修改成功"_s);
    page->Button11->click();
    EXPECT_EQ(Key(u"修改"_s), u""_s);
    EXPECT_TRUE(ShareDM->AskModifyPassword(u"修改密码"_s, u"请输入资料修改密码"_s, u""_s));
}

TEST_F(SettingsPageTest, MissingPasswordRowsAreReportedAndNothingIsWritten) {
    Sql(u"UPDATE Power SET PowerName = 'x' WHERE PowerName = '财务总监'"_s);
    Sql(u"UPDATE Power SET PowerName = 'y' WHERE PowerName = '修改'"_s);
    ChooseRole(u"财务总监"_s);
    page->Edit1->setText(u"p"_s);
    ui.ExpectYesNo(u"确定要把该密码修改为 p 吗？"_s, u"修改确认"_s, true);
    ui.ExpectMessage(u"该用户密码已被删除"_s);
    page->Button10->click();
    page->Edit2->setText(u"q"_s);
    ui.ExpectYesNo(u"确定要把该密码修改为 q 吗？"_s, u"修改确认"_s, true);
    ui.ExpectMessage(u"该密码已被删除"_s);
    page->Button11->click();
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Power WHERE PowerKey <> ''"_s).toInt(), 0);
    // Loading leaves the fields as they were when the rows are missing.
    page->LoadPasswords();
    EXPECT_EQ(page->Edit1->text(), u"p"_s);
    EXPECT_EQ(page->Edit2->text(), u"q"_s);
}

// Options come in the order they were entered, on the page and in the editors' boxes, so a
// new one is last and selected. They used to come in an index's order ("AAA" first, the old
// last item still selected).
TEST_F(SettingsPageTest, ANewOptionIsLastAndSelectedEverywhere) {
    page->LoadReasonList();
    const QStringList shipped = Items(1);
    ExpectPrompt(u"请输入种类的名称"_s, u""_s, u"AAA"_s);
    page->Button1->click();
    EXPECT_EQ(Items(1), QStringList(shipped) << u"AAA"_s);
    EXPECT_EQ(page->ListBox1->currentItem()->text(), u"AAA"_s);
    EXPECT_TRUE(page->ListBox1->currentItem()->isSelected());

    // The bill editor's box lists them in the same order (with a customer to choose, the editor
    // opens without offering one first).
    CurrentRole = u"总经理"_s;
    Sql(u"INSERT INTO Customer (CustomerName) VALUES ('华夏贸易')"_s);
    FormBuySell->OpenMode = OpenMode::New;
    FormBuySell->DocKind = BillKind::Sales;
    FormBuySell->CurrentBill = 1;
    FormBuySell->PresetCustomer = 0;
    FormBuySell->CustomerFixed = false;
    ASSERT_TRUE(FormBuySell->RunFormShow());
    QStringList inEditor;
    for (int i = 0; i < FormBuySell->ComboBox2->count(); ++i)
        inEditor << FormBuySell->ComboBox2->itemText(i);
    EXPECT_EQ(inEditor, Items(1));
}

TEST_F(SettingsPageTest, AddingRefusesEmptyAndDuplicatesWithinItsTypeOnly) {
    page->LoadStateList();
    // Cancelled and empty: nothing written.
    ExpectPrompt(u"请输入新进度的名称"_s, u""_s, u"x"_s, false);
    page->Button12->click();
    ExpectPrompt(u"请输入新进度的名称"_s, u""_s, u""_s);
    ui.ExpectMessage(u"进度名不能为空"_s);
    page->Button12->click();
    ExpectPrompt(u"请输入新进度的名称"_s, u""_s, u"已签约"_s);
    ui.ExpectMessage(u"存在同名的进度，请改名"_s);
    page->Button12->click();
    EXPECT_EQ(Stored(4), Sorted({u"洽谈中"_s, u"已签约"_s, u"已完成"_s}));
    // A text of another list is allowed; it becomes the last, selected item.
    ExpectPrompt(u"请输入新进度的名称"_s, u""_s, u"房屋租赁"_s);
    page->Button12->click();
    EXPECT_EQ(Stored(4), Sorted({u"洽谈中"_s, u"已签约"_s, u"已完成"_s, u"房屋租赁"_s}));
    EXPECT_EQ(Listed(4), Stored(4));
    EXPECT_EQ(page->ListBox4->currentRow(), page->ListBox4->count() - 1);
    EXPECT_EQ(Stored(1), Sorted({u"房屋租赁"_s, u"房屋买卖"_s, u"中介服务"_s})); // untouched

    // Each list's add button uses its own type and prompt.
    const struct {
        QPushButton* button;
        int type;
        QString prompt;
    } adds[] = {{page->Button1, 1, u"请输入种类的名称"_s},
                {page->Button4, 2, u"请输入新类别的名称"_s},
                {page->Button7, 3, u"请输入新凭证的名称"_s}};
    for (const auto& a : adds) {
        ExpectPrompt(a.prompt, u""_s, u"新%1"_s.arg(a.type));
        a.button->click();
        EXPECT_TRUE(Stored(a.type).contains(u"新%1"_s.arg(a.type))) << a.type;
        EXPECT_TRUE(Items(a.type).contains(u"新%1"_s.arg(a.type))) << a.type;
    }
}

TEST_F(SettingsPageTest, QuotesAreStoredLiterallyAndFoundAgain) {
    page->LoadTokenList();
    ExpectPrompt(u"请输入新凭证的名称"_s, u""_s, u"O'Brien's 支票"_s);
    page->Button7->click();
    EXPECT_TRUE(Stored(3).contains(u"O'Brien's 支票"_s));
    // The duplicate check finds it.
    ExpectPrompt(u"请输入新凭证的名称"_s, u""_s, u"O'Brien's 支票"_s);
    ui.ExpectMessage(u"存在同名的凭证，请改名"_s);
    page->Button7->click();
    // And it can be changed and deleted.
    Select(3, u"O'Brien's 支票"_s);
    ExpectPrompt(u"请输入凭证的名称"_s, u"O'Brien's 支票"_s, u"it's'"_s);
    page->Button8->click();
    EXPECT_TRUE(Stored(3).contains(u"it's'"_s));
    EXPECT_FALSE(Stored(3).contains(u"O'Brien's 支票"_s));
    Select(3, u"it's'"_s);
    ui.ExpectYesNo(u"确实要删除该参数吗？"_s, u"删除警告"_s, true);
    page->Button9->click();
    EXPECT_EQ(Stored(3), Sorted({u"现金"_s, u"转帐"_s, u"支票"_s}));
}

TEST_F(SettingsPageTest, ChangingAnOption) {
    Sql(u"INSERT INTO MoneyTable (MoneyToken) VALUES ('现金')"_s);
    page->LoadTokenList();
    // Nothing selected: message and focus to the list.
    page->ListBox3->clearSelection();
    ui.ExpectMessage(u"请先选中要修改的凭证"_s);
    page->Button8->click();
    EXPECT_EQ(page->FocusedControl(), page->ListBox3);

    Select(3, u"现金"_s);
    ExpectPrompt(u"请输入凭证的名称"_s, u"现金"_s, u""_s);
    ui.ExpectMessage(u"凭证名不能为空"_s);
    page->Button8->click();
    ExpectPrompt(u"请输入凭证的名称"_s, u"现金"_s, u"转帐"_s);
    ui.ExpectMessage(u"存在同名的凭证，请改名"_s);
    page->Button8->click();
    ExpectPrompt(u"请输入凭证的名称"_s, u"现金"_s, u"现金"_s); // unchanged: nothing at all
    page->Button8->click();
    EXPECT_EQ(page->ListBox3->currentItem()->text(), u"现金"_s);
    EXPECT_EQ(Stored(3), Sorted({u"现金"_s, u"转帐"_s, u"支票"_s}));
    // Double-click is the change button.
    ExpectPrompt(u"请输入凭证的名称"_s, u"现金"_s, u"现金支付"_s);
    emit page->ListBox3->itemDoubleClicked(page->ListBox3->currentItem());
    EXPECT_EQ(Stored(3), Sorted({u"现金支付"_s, u"转帐"_s, u"支票"_s}));
    EXPECT_EQ(Listed(3), Stored(3));
    EXPECT_EQ(page->ListBox3->currentRow(), page->ListBox3->count() - 1); // the last, not the changed one
    EXPECT_EQ(Scalar(u"SELECT MoneyToken FROM MoneyTable WHERE MoneyToken <> ''"_s).toString(), u"现金"_s);

    // Vanished since loading: reported, nothing written, list kept.
    Select(3, u"转帐"_s);
    ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [&](TFormAsk* a) {
        Sql(u"DELETE FROM Parameter WHERE ParameterValue = '转帐'"_s);
        a->Edit1->setText(u"网银"_s);
        a->BitBtn1->click();
    });
    ui.ExpectMessage(u"该参数已经被删除"_s);
    page->Button8->click();
    EXPECT_FALSE(Stored(3).contains(u"网银"_s));
    EXPECT_TRUE(Items(3).contains(u"转帐"_s));
}

// Another PC changed the option while this page showed it: neither a change nor a delete
// goes through blind; the page says who changed it and shows the list as it is now.
TEST_F(SettingsPageTest, AnOptionChangedElsewhereIsNeitherChangedNorDeleted) {
    page->LoadTokenList();
    const auto changeElsewhere = [this](const QString& from, const QString& to) {
        Sql(u"UPDATE Parameter SET ParameterValue = ?, RowVersion = RowVersion + 1, RowChangedBy = '李四', "
            u"RowChangedAt = '2026-12-13 09:30:00' WHERE ParameterValue = ?"_s,
            {to, from});
    };
    const QString stale = u"该记录已被李四于2026-12-13 09:30:00修改，请重新打开后再修改"_s;

    Select(3, u"现金"_s);
    ui.ExpectModal<TFormAsk>(u"FormAsk"_s, [&](TFormAsk* a) {
        changeElsewhere(u"现金"_s, u"现金支付"_s);
        a->Edit1->setText(u"现款"_s);
        a->BitBtn1->click();
    });
    ui.ExpectMessage(stale);
    page->Button8->click();
    EXPECT_EQ(Stored(3), Sorted({u"现金支付"_s, u"转帐"_s, u"支票"_s}));
    EXPECT_EQ(Listed(3), Stored(3));

    // Changed elsewhere (away and back to the same text) after the page showed it: the delete
    // is refused too.
    Select(3, u"现金支付"_s);
    changeElsewhere(u"现金支付"_s, u"现金支付"_s);
    ui.ExpectYesNo(u"确实要删除该参数吗？"_s, u"删除警告"_s, true);
    ui.ExpectMessage(stale);
    page->Button9->click();
    EXPECT_EQ(Stored(3), Sorted({u"现金支付"_s, u"转帐"_s, u"支票"_s}));

    // Read afresh, it goes through.
    Select(3, u"现金支付"_s);
    ui.ExpectYesNo(u"确实要删除该参数吗？"_s, u"删除警告"_s, true);
    page->Button9->click();
    EXPECT_EQ(Stored(3), Sorted({u"转帐"_s, u"支票"_s}));
}

TEST_F(SettingsPageTest, DeletingAnOptionAsksFirst) {
    page->LoadReasonList();
    page->ListBox1->clearSelection();
    ui.ExpectMessage(u"请先选中要删除的种类"_s);
    page->Button3->click();
    EXPECT_EQ(page->FocusedControl(), page->ListBox1);

    Select(1, u"房屋租赁"_s);
    ui.ExpectYesNo(u"确实要删除该参数吗？"_s, u"删除警告"_s, false);
    page->Button3->click();
    EXPECT_EQ(Stored(1).size(), 3);
    ui.ExpectYesNo(u"确实要删除该参数吗？"_s, u"删除警告"_s, true);
    page->Button3->click();
    EXPECT_EQ(Stored(1), Sorted({u"房屋买卖"_s, u"中介服务"_s}));
    EXPECT_EQ(Listed(1), Stored(1));

    // Gone since loading: no question, nothing deleted.
    Sql(u"DELETE FROM Parameter WHERE ParameterValue = '房屋买卖'"_s);
    Select(1, u"房屋买卖"_s);
    ui.ExpectMessage(u"该记录已不存在"_s);
    page->Button3->click();
    EXPECT_EQ(Items(1).size(), 2);

    // Deleting the last option leaves the list empty.
    Sql(u"DELETE FROM Parameter WHERE ParameterType = 1 AND ParameterValue <> '中介服务'"_s);
    page->LoadReasonList();
    ui.ExpectYesNo(u"确实要删除该参数吗？"_s, u"删除警告"_s, true);
    page->Button3->click();
    EXPECT_EQ(page->ListBox1->count(), 0);
    EXPECT_TRUE(Stored(1).isEmpty());
}

// Documents keep the text they were stored with; deleting an option some use says how many
// first, counting only the field its list feeds.
TEST_F(SettingsPageTest, DeletingAnOptionInUseSaysHowManyDocumentsKeepIt) {
    const auto bill = [this](const QString& reason, const QString& state) {
        Sql(u"INSERT INTO Bill (BillReason, BillState) VALUES (?, ?)"_s, {reason, state});
    };
    const auto voucher = [this](const QString& reason, const QString& type, const QString& token) {
        Sql(u"INSERT INTO MoneyTable (MoneyReason, MoneyType, MoneyToken) VALUES (?, ?, ?)"_s,
            {reason, type, token});
    };
    bill(u"房屋租赁"_s, u"洽谈中"_s);
    bill(u"房屋租赁"_s, u"已签约"_s);
    voucher(u"房屋租赁"_s, u"定金"_s, u"支票"_s);
    voucher(u"中介服务"_s, u"定金"_s, u"支票"_s);
    voucher(u"中介服务"_s, u"房款"_s, u"洽谈中"_s); // a progress text in the wrong field counts for nothing
    const QString question = u"确实要删除该参数吗？"_s;
    const struct {
        int type;
        QString option;
        QString asked;
    } cases[] = {
        {1, u"房屋租赁"_s, u"有3张单据使用“房屋租赁”，删除后这些单据保留原值。\n"_s + question},
        {2, u"定金"_s, u"有2张单据使用“定金”，删除后这些单据保留原值。\n"_s + question},
        {3, u"支票"_s, u"有2张单据使用“支票”，删除后这些单据保留原值。\n"_s + question},
        {4, u"洽谈中"_s, u"有1张单据使用“洽谈中”，删除后这些单据保留原值。\n"_s + question},
        {2, u"押金"_s, question},
    };
    QPushButton* const deleteButtons[] = {page->Button3, page->Button6, page->Button9, page->Button14};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        page->LoadReasonList();
        page->LoadMoneyTypeList();
        page->LoadTokenList();
        page->LoadStateList();
        Select(c.type, c.option);
        ui.ExpectYesNo(c.asked, u"删除警告"_s, false, DefaultAnswer::Yes);
        deleteButtons[c.type - 1]->click();
        EXPECT_TRUE(Stored(c.type).contains(c.option));
        ui.ExpectYesNo(c.asked, u"删除警告"_s, true, DefaultAnswer::Yes);
        deleteButtons[c.type - 1]->click();
        EXPECT_FALSE(Stored(c.type).contains(c.option));
    }
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Bill WHERE BillReason = '房屋租赁'"_s).toInt(), 2);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Bill WHERE BillState = '洽谈中'"_s).toInt(), 1);
    EXPECT_EQ(
        Scalar(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyType = '定金' AND MoneyToken = '支票'"_s).toInt(),
        2);

    // The count cannot be read: said, and nothing deleted.
    Select(1, u"中介服务"_s);
    Sql(u"ALTER TABLE Bill RENAME TO BillGone"_s);
    ui.ExpectMessage(u"读入帐款参数失败"_s);
    page->Button3->click();
    EXPECT_TRUE(Stored(1).contains(u"中介服务"_s));
}

// 单位信息: the administrator keeps the agency's details in their window; every PC reads them
// from the database, a change another PC made meanwhile is shown before it is stored over.
TEST_F(SettingsPageTest, AgencyDetailsAreKeptThroughTheirWindowAndLogged) {
    ExpectSignIn(u"管理员"_s, u""_s);
    ASSERT_TRUE(FormMain->SignIn());
    EXPECT_EQ(page->AgencyLabel->text(), u"尚未填写（打印时标题处不显示单位名称）"_s);

    // A seal picture larger than the window keeps is made smaller, and kept as PNG.
    const QString picture = dir.path() + u"/seal.jpg"_s;
    QImage seal(1200, 900, QImage::Format_RGB32);
    seal.fill(Qt::red);
    ASSERT_TRUE(seal.save(picture, "JPG"));
    const QString notPicture = dir.path() + u"/seal.png"_s;
    {
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    ui.ExpectModal<TFormAgency>(u"FormAgency"_s, [&](TFormAgency* f) {
        EXPECT_TRUE(f->NameEdit->text().isEmpty());
        EXPECT_EQ(f->SealPicture->text(), u"（无）"_s);
        EXPECT_FALSE(f->SealClearButton->isEnabled());
        f->NameEdit->setText(u"安居房产经纪服务部"_s);
        f->AddressEdit->setText(u"杭州市西湖区文三路90号"_s);
        f->PhoneEdit->setText(u" 0571-88886666 "_s);
        f->BankEdit->setText(u"中国工商银行杭州文三路支行"_s);
        f->AccountEdit->setText(u"1202021109900012345"_s);
        ui.ExpectOpenFile(notPicture);
        ui.ExpectMessage(u"无法读取图片文件：%1"_s.arg(notPicture));
        f->SealChooseButton->click();
        EXPECT_TRUE(f->Seal().isEmpty());
        ui.ExpectOpenFile(picture);
        f->SealChooseButton->click();
        EXPECT_TRUE(f->SealClearButton->isEnabled());
        f->OkButton->click();
    });
    page->AgencyButton->click();

    EXPECT_EQ(Scalar(u"SELECT AgencyName FROM Agency"_s).toString(), u"安居房产经纪服务部"_s);
    EXPECT_EQ(Scalar(u"SELECT AgencyPhone FROM Agency"_s).toString(), u"0571-88886666"_s);
    const QByteArray stored =
        QByteArray::fromBase64(Scalar(u"SELECT AgencySeal FROM Agency"_s).toString().toLatin1());
    EXPECT_TRUE(stored.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(stored).size(), QSize(600, 450));
    EXPECT_EQ(page->AgencyLabel->text(), u"单位名称：安居房产经纪服务部　电话：0571-88886666　已设置印章"_s);
    EXPECT_EQ(Scalar(u"SELECT Count(*) FROM AuditLog WHERE LogKind = '单位信息'"_s).toInt(), 1);

    // Another PC changes the telephone while the window is open here: storing shows what it
    // changed; No keeps the window and writes nothing, Yes stores the fields over it.
    ui.ExpectModal<TFormAgency>(u"FormAgency"_s, [&](TFormAgency* f) {
        EXPECT_EQ(f->PhoneEdit->text(), u"0571-88886666"_s);
        EXPECT_TRUE(f->SealPicture->text().isEmpty()) << "the seal is shown";
        Sql(u"UPDATE Agency SET AgencyPhone = '0571-87776666', RowVersion = RowVersion + 1, "
            "RowChangedBy = '王会计', RowChangedAt = '2024-03-15 10:20'"_s);
        f->NameEdit->setText(u"安居房产"_s);
        const QString question =
            u"该记录已被王会计于2024-03-15 10:20修改，请重新打开后再修改\n\n改动的内容：\n"
            "电话：0571-88886666 → 0571-87776666\n\n是否用本窗口中的内容覆盖？"_s;
        ui.ExpectYesNo(question, u"记录已被修改"_s, false);
        f->OkButton->click();
        EXPECT_NE(f->result(), QDialog::Accepted) << "the window stays";
        EXPECT_EQ(Scalar(u"SELECT AgencyName FROM Agency"_s).toString(), u"安居房产经纪服务部"_s);
        ui.ExpectYesNo(question, u"记录已被修改"_s, true);
        f->OkButton->click();
    });
    page->AgencyButton->click();
    EXPECT_EQ(Scalar(u"SELECT AgencyName FROM Agency"_s).toString(), u"安居房产"_s);
    EXPECT_EQ(Scalar(u"SELECT AgencyPhone FROM Agency"_s).toString(), u"0571-88886666"_s);
    EXPECT_EQ(Scalar(u"SELECT RowChangedBy FROM Agency"_s).toString(), u"管理员"_s);
    EXPECT_EQ(page->AgencyLabel->text(), u"单位名称：安居房产　电话：0571-88886666　已设置印章"_s);

    // Leaving with changes asks first; the seal cleared and abandoned stays stored.
    ui.ExpectModal<TFormAgency>(u"FormAgency"_s, [&](TFormAgency* f) {
        f->SealClearButton->click();
        EXPECT_EQ(f->SealPicture->text(), u"（无）"_s);
        ui.ExpectYesNo(u"是否放弃所做的修改？"_s, u"放弃修改"_s, true, DefaultAnswer::No);
        f->CancelButton->click();
    });
    page->AgencyButton->click();
    EXPECT_FALSE(Scalar(u"SELECT AgencySeal FROM Agency"_s).toString().isEmpty());
    EXPECT_EQ(Scalar(u"SELECT Count(*) FROM AuditLog WHERE LogKind = '单位信息'"_s).toInt(), 2);
}

} // namespace
