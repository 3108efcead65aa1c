// "操作日志": the log of changes newest first, looked through by period, user, kind and text,
// exported like the lists; one record's own history; only the administrator and the general
// manager reach it.

#include "tests/support/XlsxReader.h"
#include "tests/ui/DocumentFixture.h"

#include "app/MainForm.h"
#include "bills/BuySellForm.h"
#include "domain/AuditLog.h"
#include "domain/Bills.h"
#include "domain/Customers.h"
#include "maintenance/AuditLogForm.h"
#include "ui/DataGrid.h"
#include "ui/Forms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

class AuditLogWindowTest : public tevtest::DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        ui.today = QDate::currentDate(); // the log's times are the database's clock
        ExpectSignIn(u"管理员"_s, u""_s);
        ASSERT_TRUE(FormMain->SignIn());
        // A day's changes by two users.
        Sql(u"INSERT INTO Customer (CustomerName) VALUES ('甲方')"_s);
        Db().NameSession(u"李四"_s);
        CustomerInput c;
        c.name = u"乙方"_s;
        ASSERT_TRUE(StoreNewCustomer(Db(), c, u"李四"_s));
        Db().NameSession(u"管理员"_s);
        BillInput bill;
        bill.created = bill.recorded = workingDate;
        bill.serial = u"XS9"_s;
        bill.customer = u"甲方"_s;
        bill.amount = u"100"_s;
        bill.reason = u"中介服务"_s;
        bill.state = u"已签约"_s;
        const Result<qint64> stored = StoreNewBill(Db(), bill, std::nullopt);
        ASSERT_TRUE(stored);
        billKey = stored.value;
        bill.amount = u"120"_s;
        ASSERT_TRUE(ChangeBill(Db(), billKey, bill, std::nullopt));
    }
    // What the window lists: "kind action name" per row, in its order, and its count line.
    static QStringList Listed(TFormAuditLog* f) {
        QStringList rows;
        for (int r = 0; r < f->Grid->RowCount(); ++r)
            rows << f->Grid->Model()->Value(r, u"LogKind"_s).toString() + u' ' +
                        f->Grid->Model()->Value(r, u"LogAction"_s).toString() + u' ' +
                        f->Grid->Model()->Value(r, u"LogName"_s).toString();
        return rows;
    }
    QToolButton* SideButton() { return FormMain->AuditLogButton; }

    qint64 billKey = 0;
};

TEST_F(AuditLogWindowTest, TheLogNewestFirstLookedThroughByUserKindTextAndPeriod) {
    ASSERT_TRUE(SideButton()->isVisibleTo(FormMain));
    ui.ExpectModal<TFormAuditLog>(u"FormAuditLog"_s, [&](TFormAuditLog* f) {
        EXPECT_EQ(f->windowTitle(), u"操作日志"_s);
        EXPECT_EQ(Listed(f), (QStringList{u"开单 修改 XS9"_s, u"开单 新增 XS9"_s, u"客户 新增 乙方"_s}));
        EXPECT_EQ(f->CountLabel->text(), u"共 3 条"_s);
        // A change's lines on one line of the list.
        EXPECT_EQ(f->Grid->Model()->Value(1, u"LogChanges"_s).toString().count(u'\n'), 0);
        EXPECT_TRUE(f->Grid->Model()
                        ->Value(1, u"LogChanges"_s)
                        .toString()
                        .contains(u"客户名称：甲方；金额：100；"_s));
        EXPECT_TRUE(f->Grid->Model()->Value(0, u"LogChanges"_s).toString().contains(u"金额：100 → 120"_s));
        // One user: the users of the log are offered.
        ASSERT_GE(f->UserBox->findText(u"李四"_s), 0);
        f->UserBox->setCurrentText(u"李四"_s);
        f->SearchButton->click();
        EXPECT_EQ(Listed(f), (QStringList{u"客户 新增 乙方"_s}));
        // One kind, with a text its rows contain.
        f->UserBox->setCurrentIndex(0);
        f->KindBox->setCurrentText(u"开单"_s);
        f->TextEdit->setText(u"120"_s);
        f->SearchButton->click();
        EXPECT_EQ(Listed(f), (QStringList{u"开单 修改 XS9"_s}));
        EXPECT_EQ(f->CountLabel->text(), u"共 1 条"_s);
        // A period before the changes finds none; a period turned round is said.
        f->KindBox->setCurrentIndex(0);
        f->TextEdit->clear();
        f->DateFrom->setDate(ui.today.addDays(-60));
        f->DateTo->setDate(ui.today.addDays(-31));
        f->SearchButton->click();
        EXPECT_TRUE(Listed(f).isEmpty());
        f->DateFrom->setDate(ui.today);
        ui.ExpectMessage(u"开始日期不能晚于结束日期"_s);
        f->SearchButton->click();
        f->CloseButton->click();
    });
    SideButton()->click();
}

// Printed through the report engine: the rows shown, with the search in words.
TEST_F(AuditLogWindowTest, PrintedAsShownWithTheSearchInWords) {
    QString printed;
    ui.ExpectModal<TFormAuditLog>(u"FormAuditLog"_s, [&](TFormAuditLog* f) {
        f->KindBox->setCurrentText(u"开单"_s);
        f->SearchButton->click();
        ui.ExpectModal(u"ReportPreview"_s, [&](QDialog*) { printed = f->LogReport.TextDump(); });
        f->PrintButton->click();
        f->CloseButton->click();
    });
    SideButton()->click();
    EXPECT_TRUE(printed.contains(u"操作日志"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"类别：开单"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"金额：100 → 120"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"合计：共 2 条"_s)) << printed.toStdString();
    EXPECT_FALSE(printed.contains(u"乙方"_s)) << printed.toStdString();
}

TEST_F(AuditLogWindowTest, ExportedLikeTheLists) {
    QTemporaryDir out;
    const QString file = out.path() + u"/log.xlsx"_s;
    ui.ExpectModal<TFormAuditLog>(u"FormAuditLog"_s, [&](TFormAuditLog* f) {
        ui.ExpectSaveFile(file);
        ui.ExpectOpenUrl(true);
        f->ExportButton->click();
        f->CloseButton->click();
    });
    FormMain->Page(TFormMain::MaintenancePage)->findChild<QToolButton*>(u"SpeedButtonAuditLog"_s)->click();
    const auto sheets = tevtest::ReadXlsx(file);
    ASSERT_EQ(sheets.size(), 1u);
    QStringList kinds;
    for (int row = 1; row <= sheets[0].rows; ++row)
        if (sheets[0].At(row, 4).Text() == u"开单"_s || sheets[0].At(row, 4).Text() == u"客户"_s)
            kinds << sheets[0].At(row, 4).Text() + sheets[0].At(row, 5).Text();
    EXPECT_EQ(kinds, (QStringList{u"开单修改"_s, u"开单新增"_s, u"客户新增"_s}));
}

TEST_F(AuditLogWindowTest, ARecordsOwnHistoryAndWhoMayReadTheLog) {
    // From the bill's editor: its own history, and nothing of a new bill's.
    FormBuySell->OpenMode = OpenMode::Change;
    FormBuySell->DocKind = BillKind::Sales;
    FormBuySell->CurrentBill = int(billKey);
    ASSERT_TRUE(FormBuySell->RunFormShow());
    QPushButton* history = FormBuySell->HistoryButton();
    ASSERT_TRUE(history->isVisibleTo(FormBuySell));
    ui.ExpectModal<TFormAuditLog>(u"FormAuditLog"_s, [&](TFormAuditLog* f) {
        EXPECT_EQ(f->windowTitle(), u"修改记录 - "_s + FormBuySell->windowTitle());
        EXPECT_FALSE(f->DateFrom->isVisibleTo(f));
        EXPECT_EQ(Listed(f), (QStringList{u"开单 修改 XS9"_s, u"开单 新增 XS9"_s}));
        f->CloseButton->click();
    });
    history->click();
    FormBuySell->reject();
    FormBuySell->OpenMode = OpenMode::New;
    ASSERT_TRUE(FormBuySell->RunFormShow());
    EXPECT_FALSE(history->isVisibleTo(FormBuySell));
    FormBuySell->reject();
    // The whole log shows its filters again.
    ui.ExpectModal<TFormAuditLog>(u"FormAuditLog"_s, [&](TFormAuditLog* f) {
        EXPECT_TRUE(f->DateFrom->isVisibleTo(f));
        EXPECT_EQ(f->windowTitle(), u"操作日志"_s);
        f->CloseButton->click();
    });
    SideButton()->click();

    // The general manager reads it too; the finance supervisor and a salesman do not.
    const struct {
        QString who;
        bool sees;
    } cases[] = {{u"总经理"_s, true}, {u"财务主管"_s, false}};
    for (const auto& c : cases) {
        ExpectSignIn(c.who, u""_s);
        ASSERT_TRUE(FormMain->SignIn());
        EXPECT_EQ(SideButton()->isVisibleTo(FormMain), c.sees) << c.who.toStdString();
    }
}

} // namespace
