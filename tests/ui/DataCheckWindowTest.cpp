// The data check as a user meets it: what the start found, said after the sign-in with the
// newest automatic backup offered to the administrator; "数据检查" on the maintenance page with
// its list and "修复", which backs the data up first.

#include "tests/support/AppFixture.h"

#include "app/Forms.h"
#include "app/MainForm.h"
#include "app/ShareDM.h"
#include "data/Dialect.h"
#include "data/Migrate.h"
#include "domain/AutoBackups.h"
#include "maintenance/DataCheckForm.h"
#include "maintenance/MaintenancePage.h"
#include "ui/Globals.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tev;

namespace tevtest {
namespace {

// Tests the start-up data check and the maintenance-page check against a database and backups held
// in the fixture's temporary folder.
class DataCheckWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (IsSkipped()) return;
        // The folder where automatic backups are written and looked for.
        folder = QDir(dir.path()).filePath(u"Backup"_s);
        // A fixed clock makes the backup file name predictable; AutoBackupName(ui.now) is used
        // below.
        ui.now = QDateTime(ui.today, QTime(18, 30));
    }
    // then: what the start shows after the sign-in.
    bool Start(const QString& who = u"管理员"_s, const std::function<void()>& then = {}) {
        ExpectSignIn(who, u""_s);
        if (then) then();
        return FormMain->FormShow();
    }
    // Rebuilds the forms so that the next Start runs the start-up checks again.
    void Restart() {
        DestroyForms();
        CreateForms();
    }
    // A trigger that keeps the totals gone, as another tool would leave it.
    QString DropATrigger() {
        OpenDatabase();
        const KeptTrigger t = TotalsTriggers(ShareDM->ADOConnection1.SqlDialect()).first();
        Sql(ShareDM->ADOConnection1.SqlDialect().DropTrigger(t.name, t.table));
        ShareDM->ADOConnection1.Close();
        return u"数据检查发现问题：\n· 缺少保持合计的触发器：%1"_s.arg(t.name);
    }
    // Leaves out the row with index 1 and sorts the names, so only customers the test stored are
    // compared.
    QStringList Customers() {
        QStringList names;
        ResultSet rs;
        EXPECT_TRUE(ShareDM->ADOConnection1.Query(
            u"SELECT CustomerName FROM Customer WHERE CustomerIndex <> 1 ORDER BY 1"_s, {}, &rs));
        for (rs.First(); !rs.Eof(); rs.Next())
            names << rs.AsString(u"CustomerName"_s);
        return names;
    }
    MaintenancePage* Page() { return FormMain->TabSheet6->findChild<MaintenancePage*>(); }

    QString folder;
};

TEST_F(DataCheckWindowTest, WhatTheStartFoundIsSaidAndTheAdministratorMayRestoreTheNewestBackup) {
    // A sound start says nothing; closing leaves a backup of the data as it was.
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ui.AllUsed());
    Sql(u"INSERT INTO Customer (CustomerName) VALUES ('张三')"_s);
    // Showing and closing the main window writes the automatic backup, taken while only 张三 is
    // stored.
    FormMain->show();
    FormMain->close();
    const QList<AutoBackupFile> backups = AutoBackupFiles(folder);
    ASSERT_EQ(backups.size(), 1);

    Restart();
    const QString found = DropATrigger();
    // Another user than the administrator is told whom to ask.
    ASSERT_TRUE(Start(u"总经理"_s, [&] {
        ui.ExpectMessage(found + u"\n\n请通知管理员在“数据维护”页运行“数据检查”。"_s, ProgramTitle,
                         MsgIcon::Warning);
    }));
    ASSERT_TRUE(ui.AllUsed());

    const QString offer =
        found + u"\n\n是否从最新的自动备份（%1）恢复数据？恢复后，备份之后录入的数据将丢失。\n"
                "选择“否”继续使用当前数据，可在“数据维护”页运行“数据检查”修复。"_s.arg(
                    AutoBackupCaption(backups.first()));
    Restart();
    // Answering No, the default, lets the start go on with the damaged data.
    ASSERT_TRUE(Start(u"管理员"_s, [&] { ui.ExpectYesNo(offer, ProgramTitle, false, DefaultAnswer::No); }))
        << "the program goes on with the data as it is";
    ASSERT_TRUE(ui.AllUsed());
    // Added after the backup, so the restore must lose it.
    Sql(u"INSERT INTO Customer (CustomerName) VALUES ('李四')"_s);

    Restart();
    // Answering Yes restores, announces success, and ends the start with false.
    EXPECT_FALSE(Start(u"管理员"_s, [&] {
        ui.ExpectYesNo(offer, ProgramTitle, true);
        ui.ExpectMessage(u"恭喜您，数据库恢复成功，请重新启动软件"_s, ProgramTitle, MsgIcon::None);
    })) << "the program ends after the restore";
    ASSERT_TRUE(ui.AllUsed());

    // The next start finds the backup's data, whole.
    Restart();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ui.AllUsed());
    // Only 张三 is left: the data the backup held. 李四 was entered after it.
    EXPECT_EQ(Customers(), QStringList{u"张三"_s});
}

TEST_F(DataCheckWindowTest, TheCheckListsWhatItFoundAndTheRepairBacksUpFirst) {
    ASSERT_TRUE(Start());
    Sql(u"INSERT INTO Customer (CustomerName) VALUES ('张三')"_s);
    Sql(u"INSERT INTO Account (AccountName) VALUES ('现金')"_s);
    const qint64 account = LastKey();
    Sql(u"INSERT INTO Bill (BillKind, BillSerial, BillUser, BillSum, BillCreateTime) VALUES ('销售开单', "
        u"'XS100001', "
        "'张三', 1000, '2024-03-01')"_s);
    const qint64 bill = LastKey();
    Sql(u"INSERT INTO MoneyTable (MoneySerial, MoneyAccount, MoneyBill, MoneyUser, MoneyIn, MoneySum, "
        "MoneyCreateTime) VALUES ('SR100001', ?, ?, '张三', 300, 300, '2024-03-02')"_s,
        {account, bill});
    // The numbering settings are made to match the stored serials, so their records raise no
    // finding.
    Sql(u"UPDATE Setting SET SettingValue = 'XS100001' WHERE SettingIndex = 1"_s);
    Sql(u"UPDATE Setting SET SettingValue = 'SR100001' WHERE SettingIndex = 3"_s);
    // Zeroing the stored received amount makes it disagree with the 300 voucher. That is the one
    // fixable finding.
    Sql(u"UPDATE Bill SET BillGetUnits = 0, BillGetCents = 0 WHERE BillSerial = 'XS100001'"_s);
    const QString wrong = u"单据已收款与凭证不符：XS100001 记为 0，凭证合计 300"_s;

    auto* button = Page()->findChild<QToolButton*>(u"SpeedButtonDataCheck"_s);
    ASSERT_TRUE(button);
    const QString backup = QDir(folder).absoluteFilePath(AutoBackupName(ui.now));
    ui.ExpectModal<TFormDataCheck>(u"FormDataCheck"_s, [&](TFormDataCheck* f) {
        // A server adds a second finding row. Either way, the total mismatch comes first.
        ASSERT_EQ(f->ListFindings->rowCount(), OnServer() ? 2 : 1);
        EXPECT_EQ(f->ListFindings->item(0, 0)->text(), u"合计"_s);
        EXPECT_EQ(f->ListFindings->item(0, 1)->text(), wrong);
        EXPECT_EQ(f->LabelSummary->text(),
                  u"检查完成，发现 1 个问题，其中 1 个可以修复。修复前会先自动备份当前数据。"_s);
        ASSERT_TRUE(f->ButtonRepair->isEnabled());
        EXPECT_TRUE(f->ButtonRepair->hasFocus() || !f->isVisible());

        ui.ExpectYesNo(u"修复将先备份当前数据，然后重建缺少的数据表、索引和触发器，按凭证重新计算全部合计，"
                       "补回保留行并更正单据编号记录。是否继续？"_s,
                       u"数据修复"_s, true, DefaultAnswer::Yes);
        ui.ExpectMessage(
            u"修复完成（修复前的数据已备份到 %1）：\n· 按凭证重新计算全部帐户按月合计与单据已收款\n· 已更正：%2"_s
                .arg(QDir::toNativeSeparators(backup), wrong));
        f->ButtonRepair->click();
        EXPECT_EQ(f->LabelSummary->text(), u"检查完成，未发现问题。"_s);
        EXPECT_FALSE(f->ButtonRepair->isEnabled());
        f->ButtonClose->click();
    });
    button->click();
    ASSERT_TRUE(ui.AllUsed());
    // After the repair the bill's received amount is recounted from the voucher's 300.
    EXPECT_EQ(Scalar(u"SELECT BillGetUnits FROM Bill WHERE BillSerial = 'XS100001'"_s).toLongLong(), 3000000);
    // The backup holds the data as it was found, wrong total and all.
    ASSERT_TRUE(QFile::exists(backup));
    Database copy;
    ASSERT_TRUE(copy.Open(backup, Database::OpenFor::Reading));
    ResultSet rs;
    ASSERT_TRUE(copy.Query(u"SELECT BillGetUnits FROM Bill WHERE BillSerial = 'XS100001'"_s, {}, &rs));
    ASSERT_FALSE(rs.IsEmpty());
    EXPECT_EQ(rs.At(0, 0).toLongLong(), OnServer() ? 3000000 : 0)
        << "a server's copy counts its totals again from the vouchers";
}

TEST_F(DataCheckWindowTest, WithoutABackupNothingIsRepaired) {
    ASSERT_TRUE(Start());
    // Removes a reserved settings row, which the check reports as a missing row that can be
    // restored.
    Sql(u"DELETE FROM Setting WHERE SettingIndex = 4"_s);
    // A file where the backup folder should be.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto* button = Page()->findChild<QToolButton*>(u"SpeedButtonDataCheck"_s);
    ui.ExpectModal<TFormDataCheck>(u"FormDataCheck"_s, [&](TFormDataCheck* f) {
        ASSERT_EQ(f->ListFindings->item(0, 1)->text(), u"缺少保留行：财务支出单编号"_s);
        ui.ExpectYesNo(u"修复将先备份当前数据，然后重建缺少的数据表、索引和触发器，按凭证重新计算全部合计，"
                       "补回保留行并更正单据编号记录。是否继续？"_s,
                       u"数据修复"_s, true);
        ui.ExpectMessage(u"修复前的自动备份失败，数据未修复：\n无法建立备份文件夹：%1"_s.arg(
            QDir::toNativeSeparators(folder)));
        f->ButtonRepair->click();
        // The repair was refused, so the button stays enabled.
        EXPECT_TRUE(f->ButtonRepair->isEnabled());
        f->ButtonClose->click();
    });
    button->click();
    ASSERT_TRUE(ui.AllUsed());
    // The missing row was not restored.
    EXPECT_EQ(Scalar(u"SELECT Count(*) FROM Setting WHERE SettingIndex = 4"_s).toInt(), 0);
}

} // namespace
} // namespace tevtest
