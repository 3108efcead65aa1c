// Printing bills and vouchers through the report engine, the template designer on the
// settings page, and the choice of list templates.

#include "tests/ui/DocumentFixture.h"

#include "bills/BuySellForm.h"
#include "domain/Agency.h"
#include "report_designer/TemplateDocument.h"
#include "ui/ReportSupport.h"
#include "vouchers/GetPayForm.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Opens stored bills and vouchers in their editors, prints them through each form's frReport1, and
// checks the result in two ways: the TextDump captured while the modal preview is up, and the text
// pdftotext extracts from an exported PDF. SetUp adds one customer and one cash account that the
// documents in every test refer to. The Frf entry in dir is a link to the shipped templates until
// UseOwnTemplates replaces it with a writable copy that tests may edit or delete from. Several
// tests go through the unsaved-changes question, where the answer decides whether the typed values
// are stored first or the stored record prints as it is. The last tests cover the designer button
// and the choice of list template by print type.
class PrintTest : public tevtest::DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        customer = AddCustomer(u"张三"_s);
        account = AddAccount(u"现金"_s);
    }

    // Opens a stored bill in the editor, as a bill tile does.
    void OpenBill(qint64 bill) {
        FormBuySell->OpenMode = OpenMode::Change;
        // The kind is read back from the stored BillKind text; text that matches no kind falls
        // back to Purchase.
        FormBuySell->DocKind =
            BillKindFromText(Field(u"Bill"_s, u"BillKind"_s, u"BillIndex"_s, bill).toString())
                .value_or(BillKind::Purchase);
        FormBuySell->CurrentBill = int(bill);
        // The bill opens locked and with its customer free to change; a test that wants to store
        // edits must first unlock through ActionEditExecute and the password.
        FormBuySell->Unlocked = false;
        FormBuySell->CustomerFixed = false;
        ASSERT_TRUE(FormBuySell->RunFormShow());
    }
    void OpenVoucher(qint64 voucher) {
        FormGetPay->OpenMode = OpenMode::Change;
        // The kind is derived from the stored sum by VoucherKindOfSum; in these tests negative
        // sums print as expense and positive sums as income.
        FormGetPay->DocKind =
            VoucherKindOfSum(Field(u"MoneyTable"_s, u"MoneySum"_s, u"MoneyIndex"_s, voucher).toDouble());
        FormGetPay->CurrentVoucher = int(voucher);
        ASSERT_TRUE(FormGetPay->RunFormShow());
    }
    // The preview opens; its report's text is kept for the test.
    void ExpectPreview(Report& report, QString* dump) {
        // The dump is taken inside the modal callback, before the preview closes. Callers pass the
        // same QString again to refill it on a later print.
        ui.ExpectModal(u"ReportPreview"_s, [&report, dump](QDialog*) { *dump = report.TextDump(); });
    }
    QString PdfText(Report& report) {
        // Exports out.pdf into dir and reads the extracted text from pdftotext's standard output,
        // so pdftotext must be on the PATH. A run longer than 20 seconds fails the test, but
        // whatever was read is still returned.
        const QString pdf = dir.path() + u"/out.pdf"_s;
        EXPECT_TRUE(report.ExportPdf(pdf)) << report.LastError().toStdString();
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        EXPECT_TRUE(p.waitForFinished(20000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // A copy of the shipped templates that a test may change.
    void UseOwnTemplates() {
        const QString frf = dir.path() + u"/Frf"_s;
        QFile::remove(frf); // the link to the shipped folder
        // Every shipped .frf file is copied, so a test can change or remove a template without
        // touching the folder under TEV_BIN_DIR.
        QDir().mkpath(frf);
        const QDir shipped(QString::fromUtf8(TEV_BIN_DIR) + u"/Frf"_s);
        for (const QString& f : shipped.entryList({u"*.frf"_s}, QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(f), frf + u"/"_s + f));
    }

    qint64 customer = 0, account = 0;
};

TEST_F(PrintTest, SalesBillPrintsReceivedOwedVouchersAndCapitals) {
    // A bill of 1000 with two receipts of 300 and 200, so 500 has been received and 1000 - 500 =
    // 500 is still owed.
    const qint64 bill = AddBill(u"销售开单"_s, u"张三"_s, 1000, u"XS0001"_s);
    AddVoucher(account, u"张三"_s, 300, bill, u"SR0001"_s);
    AddVoucher(account, u"张三"_s, 200, bill, u"SR0002"_s);
    OpenBill(bill);
    QString dump;
    ExpectPreview(FormBuySell->frReport1, &dump); // a locked bill prints without the password
    FormBuySell->SpeedButton1->click();
    // The boxed capitals are also written to the PrintBigFont table; 1000 fills the thousands box
    // and zeros down to the fen.
    EXPECT_EQ(Scalar(u"SELECT BigFontValue FROM PrintBigFont"_s).toString(),
              u"壹仟　零佰　零拾　零元　零角　零分　"_s);
    // In the dump each printed row is one line whose cells are joined by " | ", so each expected
    // line must match a whole run of cells.
    for (const QString& line :
         {u"单据金额 | 1,000.00 | 已收付金额 | 500.00"_s, u"未收付金额 | 500.00"_s,
          u"1 | 2024-03-02 | SR0001 | 现金 | 300.00 | 0.00 | 300.00"_s,
          u"2 | 2024-03-02 | SR0002 | 现金 | 200.00 | 0.00 | 200.00"_s,
          u"金额大写 | 壹仟　零佰　零拾　零元　零角　零分"_s, u"客户名称 | 张三"_s, u"XS0001"_s})
        EXPECT_TRUE(dump.contains(line)) << line.toStdString() << "\n" << dump.toStdString();
    // The export path must carry the same values as the in-memory dump.
    const QString pdf = PdfText(FormBuySell->frReport1);
    EXPECT_TRUE(pdf.contains(u"500.00"_s) && pdf.contains(u"SR0002"_s) && pdf.contains(u"壹仟"_s))
        << pdf.toStdString();
}

// Every printout names the agency from the database at its head, and a document writes its
// amount in words too; with nothing filled in, the head is left empty (no stray "电话：").
TEST_F(PrintTest, BillAndVoucherPrintTheAgencyTheAmountInWordsAndTheSeal) {
    // A purchase of -1001.05 and an expense of -80.5 that is linked to no bill. In words, 1001.05
    // becomes one thousand, zero hundreds, zero tens, one yuan, zero jiao and five fen.
    const qint64 bill = AddBill(u"采购开单"_s, u"张三"_s, -1001.05, u"CG0001"_s);
    const qint64 voucher = AddVoucher(account, u"张三"_s, -80.5, 0, u"ZC0001"_s);
    const auto printed = [&](Report& report, const std::function<void()>& print) {
        QString dump;
        ExpectPreview(report, &dump);
        print();
        return dump;
    };
    // Counts the picture items on page 1 that hold an image. value(0) on a report with no pages
    // gives an empty page, so the count is 0 there too.
    const auto seals = [](const Report& report) {
        int drawn = 0;
        for (const RenderedItem& item : report.Pages().value(0).items)
            if (item.Kind() == ObjectKind::Picture && !item.image.isNull()) ++drawn;
        return drawn;
    };

    OpenBill(bill);
    QString dump = printed(FormBuySell->frReport1, [] { FormBuySell->ActionPrintExecute(); });
    // With no agency stored, the dump goes straight from the page header to the document title.
    EXPECT_TRUE(dump.startsWith(u"== page 1 of 1 ==\n采购开单\n"_s)) << dump.toStdString();
    EXPECT_FALSE(dump.contains(u"电话"_s));
    // The boxed capitals and the words both write the amount without its sign.
    EXPECT_TRUE(dump.contains(u"金额大写 | 壹仟　零佰　零拾　壹元　零角　伍分"_s)) << dump.toStdString();
    EXPECT_TRUE(dump.contains(u"人民币大写 | 壹仟零壹元零伍分\n"_s)) << dump.toStdString();
    EXPECT_EQ(seals(FormBuySell->frReport1), 0);

    // A 120 by 120 red PNG, written into a byte array, is stored as the agency's seal.
    QImage picture(120, 120, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    // The heading printed below shows the agency's name and phone, not its address.
    ASSERT_TRUE(StoreAgency(
        Db(), {u"安居房产经纪服务部"_s, u"文三路90号"_s, u"0571-88886666"_s, u"工商银行"_s, u"1202"_s, png},
        std::nullopt, u"管理员"_s));
    // The same open bill, printed again, picks up the agency stored in the meantime, so the
    // heading is read at print time.
    dump = printed(FormBuySell->frReport1, [] { FormBuySell->ActionPrintExecute(); });
    EXPECT_TRUE(dump.startsWith(u"== page 1 of 1 ==\n安居房产经纪服务部　电话：0571-88886666\n采购开单\n"_s))
        << dump.toStdString();
    EXPECT_EQ(seals(FormBuySell->frReport1), 1);

    OpenVoucher(voucher);
    dump = printed(FormGetPay->frReport1, [] { FormGetPay->PrintButton->click(); });
    EXPECT_TRUE(dump.startsWith(u"== page 1 of 1 ==\n安居房产经纪服务部　电话：0571-88886666\n财务单据\n"_s))
        << dump.toStdString();
    // In words, 80.5 stops at the jiao with no fen part, unlike the boxed capitals, which also
    // fill the fen box.
    EXPECT_TRUE(dump.contains(u"人民币大写 | 捌拾元伍角\n"_s)) << dump.toStdString();
    EXPECT_EQ(seals(FormGetPay->frReport1), 1);
}

TEST_F(PrintTest, PaidPurchaseBillPrintsItsSignsAndTheCapitalsOfItsAmount) {
    // Two payments of -500 and -300 settle the -800 bill, so the owed amount is 0.00. The figures
    // keep their signs while the capitals do not.
    const qint64 bill = AddBill(u"采购开单"_s, u"张三"_s, -800, u"CG0001"_s);
    AddVoucher(account, u"张三"_s, -500, bill);
    AddVoucher(account, u"张三"_s, -300, bill);
    OpenBill(bill);
    QString dump;
    ExpectPreview(FormBuySell->frReport1, &dump);
    FormBuySell->ActionPrintExecute();
    for (const QString& line : {u"单据金额 | -800.00 | 已收付金额 | -800.00"_s, u"未收付金额 | 0.00"_s,
                                u"金额大写 | 捌佰　零拾　零元　零角　零分"_s})
        EXPECT_TRUE(dump.contains(line)) << line.toStdString() << "\n" << dump.toStdString();
}

TEST_F(PrintTest, VanishedBillIsReported) {
    const qint64 bill = AddBill(u"销售开单"_s, u"张三"_s, 100);
    OpenBill(bill);
    // The row is deleted behind the open editor, so the print finds no stored bill and reports it
    // instead of showing a preview.
    Sql(u"DELETE FROM Bill WHERE BillIndex = ?"_s, {bill});
    ui.ExpectMessage(u"找不到要打印的单据"_s);
    FormBuySell->ActionPrintExecute();
}

TEST_F(PrintTest, VoucherPrintsItsStoredAmountInFiguresAndCapitals) {
    const qint64 voucher = AddVoucher(account, u"张三"_s, -80.5, 0, u"ZC0001"_s);
    OpenVoucher(voucher);
    QString dump;
    ExpectPreview(FormGetPay->frReport1, &dump);
    FormGetPay->PrintButton->click();
    // CapitalText holds the boxed capitals of the stored 80.50: tens 8, units 0, jiao 5, fen 0.
    EXPECT_EQ(FormGetPay->CapitalText, u"捌拾　零元　伍角　零分　"_s);
    EXPECT_TRUE(dump.contains(u"80.50"_s)) << dump.toStdString();
    EXPECT_TRUE(dump.contains(u"捌拾　零元　伍角　零分"_s)) << dump.toStdString();
    const QString pdf = PdfText(FormGetPay->frReport1);
    EXPECT_TRUE(pdf.contains(u"80.50"_s) && pdf.contains(u"捌拾"_s) && pdf.contains(u"伍角"_s))
        << pdf.toStdString();
    // The printout names the account and says whether the money came in or went out.
    EXPECT_TRUE(dump.contains(u"帐户名称 | 现金 | 收支类型 | 支出\n"_s)) << dump.toStdString();
    // A voucher of +120 prints as income, so the type line follows the sign of the stored sum.
    const qint64 income = AddVoucher(account, u"张三"_s, 120, 0, u"SR0001"_s);
    OpenVoucher(income);
    ExpectPreview(FormGetPay->frReport1, &dump);
    FormGetPay->PrintButton->click();
    EXPECT_TRUE(dump.contains(u"帐户名称 | 现金 | 收支类型 | 收入\n"_s)) << dump.toStdString();
}

// Figures and capitals come from the one stored record. The capitals used to follow the unsaved
// box (80.50 beside 玖拾): a voucher whose figures and capitals disagree is a wrong document.
TEST_F(PrintTest, AVoucherWithUnsavedChangesAsksFirstAndPrintsOneConsistentRecord) {
    const QString ask = u"单据内容已修改但尚未保存，是否先保存再打印？\n选择“否”将打印已保存的单据。"_s;
    // The password makes the Yes branch go through the password prompt before anything is stored.
    SetModifyPassword(u"k"_s);
    const qint64 voucher = AddVoucher(account, u"张三"_s, -80.5, 0, u"ZC0001"_s);
    OpenVoucher(voucher);
    // Typed but not saved, so the print has to ask first.
    FormGetPay->Edit2->setText(u"90"_s);

    // No: the stored voucher, figures and capitals alike; the box keeps what was typed.
    QString dump;
    ui.ExpectYesNo(ask, u"打印确认"_s, false);
    ExpectPreview(FormGetPay->frReport1, &dump);
    FormGetPay->ActionPrintExecute();
    EXPECT_EQ(FormGetPay->CapitalText, u"捌拾　零元　伍角　零分　"_s);
    EXPECT_TRUE(dump.contains(u"80.50"_s) && dump.contains(u"捌拾　零元　伍角　零分"_s))
        << dump.toStdString();
    EXPECT_FALSE(dump.contains(u"玖拾"_s));
    EXPECT_EQ(FormGetPay->Edit2->text(), u"90"_s);
    EXPECT_DOUBLE_EQ(Field(u"MoneyTable"_s, u"MoneySum"_s, u"MoneyIndex"_s, voucher).toDouble(), -80.5);

    // Yes: stored behind the password with the usual checks, then printed as stored.
    ui.ExpectYesNo(ask, u"打印确认"_s, true);
    // Yes stores the typed 90 as -90, because the voucher is an expense and keeps its sign.
    ExpectPassword(u"k"_s);
    ui.ExpectMessage(u"记录修改成功"_s);
    ExpectPreview(FormGetPay->frReport1, &dump);
    FormGetPay->ActionPrintExecute();
    EXPECT_DOUBLE_EQ(Field(u"MoneyTable"_s, u"MoneySum"_s, u"MoneyIndex"_s, voucher).toDouble(), -90);
    EXPECT_TRUE(dump.contains(u"90.00"_s) && dump.contains(u"玖拾　零元　零角　零分"_s))
        << dump.toStdString();
    // A successful save also accepts the editor's dialog.
    EXPECT_EQ(FormGetPay->result(), QDialog::Accepted);

    // Yes, but a check fails: nothing is stored and nothing prints.
    OpenVoucher(voucher);
    // After Yes, "abc" fails the amount check: no preview is expected, and the stored -90 stays.
    FormGetPay->Edit2->setText(u"abc"_s);
    ui.ExpectYesNo(ask, u"打印确认"_s, true);
    ui.ExpectMessage(u"金额格式有误，请重新输入：金额"_s);
    FormGetPay->ActionPrintExecute();
    EXPECT_DOUBLE_EQ(Field(u"MoneyTable"_s, u"MoneySum"_s, u"MoneyIndex"_s, voucher).toDouble(), -90);
}

TEST_F(PrintTest, AnUnlockedBillWithUnsavedChangesAsksFirst) {
    const QString ask = u"单据内容已修改但尚未保存，是否先保存再打印？\n选择“否”将打印已保存的单据。"_s;
    SetModifyPassword(u"k"_s);
    const qint64 bill = AddBill(u"销售开单"_s, u"张三"_s, 1000, u"XS0001"_s);
    OpenBill(bill);
    // Locked: what was typed cannot become the bill, so the stored bill prints without a question.
    FormBuySell->Edit2->setText(u"1200"_s);
    QString dump;
    ExpectPreview(FormBuySell->frReport1, &dump);
    // The stored 1,000.00 prints although 1200 has been typed.
    FormBuySell->ActionPrintExecute();
    EXPECT_TRUE(dump.contains(u"1,000.00"_s)) << dump.toStdString();

    ExpectPassword(u"k"_s);
    // Unlocks the bill with the password; from here the typed 1200 could become the bill, so
    // printing asks first.
    FormBuySell->ActionEditExecute();
    ui.ExpectYesNo(ask, u"打印确认"_s, false);
    ExpectPreview(FormBuySell->frReport1, &dump);
    FormBuySell->ActionPrintExecute();
    EXPECT_TRUE(dump.contains(u"1,000.00"_s) && dump.contains(u"壹仟"_s)) << dump.toStdString();

    // Yes stores 1200 without another password, because the bill is already unlocked.
    ui.ExpectYesNo(ask, u"打印确认"_s, true);
    ui.ExpectMessage(u"记录修改成功"_s);
    ExpectPreview(FormBuySell->frReport1, &dump);
    FormBuySell->ActionPrintExecute();
    EXPECT_TRUE(dump.contains(u"1,200.00"_s) && dump.contains(u"壹仟　贰佰"_s)) << dump.toStdString();
    EXPECT_DOUBLE_EQ(Field(u"Bill"_s, u"BillSum"_s, u"BillIndex"_s, bill).toDouble(), 1200);
    EXPECT_EQ(FormBuySell->result(), QDialog::Accepted);
}

TEST_F(PrintTest, VariableIsAskedWhilePreparingAndAgainForThePreview) {
    const qint64 voucher = AddVoucher(account, u"张三"_s, 25);
    OpenVoucher(voucher);
    QStringList asked;
    // The preview closes at once; this first print only readies frReport1 so that it can be
    // prepared again below.
    ui.ExpectModal(u"ReportPreview"_s, [&](QDialog*) {});
    // Wrap the window's callback to count the requests: each variable of the template once (the
    // agency's details are asked of the window first, then of what every report knows).
    FormGetPay->ActionPrintExecute();
    // Installed after the print, so only the following PrepareReport is counted. The wrapper
    // forwards to frReport1GetValue, so values are still filled in.
    FormGetPay->frReport1.SetVariableCallback([&](const QString& name, QVariant& value) {
        asked << name;
        FormGetPay->frReport1GetValue(name, value);
    });
    ASSERT_TRUE(FormGetPay->frReport1.PrepareReport());
    // Each variable is asked exactly once, in this order.
    EXPECT_EQ(asked, QStringList({u"AgencyHeading"_s, u"MoneyCN"_s, u"AmountInWords"_s, u"AgencySeal"_s}));
    QVariant other;
    FormGetPay->frReport1GetValue(u"Other"_s, other);
    // A name the form does not know leaves the value invalid rather than filling it with an empty
    // one.
    EXPECT_FALSE(other.isValid());
}

TEST_F(PrintTest, MissingTemplateIsReportedWithItsPath) {
    const qint64 voucher = AddVoucher(account, u"张三"_s, 25);
    UseOwnTemplates();
    // Removed from the private copy only; the message must give the full path, built from DataDir.
    QFile::remove(dir.path() + u"/Frf/Money.frf"_s);
    OpenVoucher(voucher);
    ui.ExpectMessage(u"找不到报表模板文件：%1"_s.arg(DataDir + u"Frf/Money.frf"_s));
    FormGetPay->ActionPrintExecute();
}

TEST_F(PrintTest, TemplateSavedFromTheDesignerIsUsedByTheNextPrint) {
    UseOwnTemplates();
    const QString path = dir.path() + u"/Frf/Bill.frf"_s;
    TemplateDocument doc;
    QString error;
    ASSERT_TRUE(doc.Load(path, &error)) << error.toStdString();
    ReportObject stamp;
    stamp.name = u"Stamp"_s;
    stamp.kind = ObjectKind::Text;
    stamp.rect = QRectF(10, 2, 60, 6);
    // The text embeds the bill's serial field, so the dump shows XS7 only if the next print reads
    // the saved file again.
    stamp.text = u"已审核：[ADOQuery1.BillSerial]"_s;
    doc.AddObject(0, stamp);
    ASSERT_TRUE(doc.Save(path, &error)) << error.toStdString();

    const qint64 bill = AddBill(u"销售开单"_s, u"张三"_s, 10, u"XS7"_s);
    OpenBill(bill);
    QString dump;
    ExpectPreview(FormBuySell->frReport1, &dump);
    FormBuySell->ActionPrintExecute();
    EXPECT_TRUE(dump.contains(u"已审核：XS7"_s)) << dump.toStdString();
}

TEST_F(PrintTest, DesignButtonOpensTheDesignerModally) {
    // The designer is modal; rejecting it at once returns control to the test, which then checks
    // the button's text.
    ui.ExpectModal(u"ReportDesigner"_s, [](QDialog* d) { d->reject(); });
    FormMain->DesignButton->click();
    EXPECT_EQ(FormMain->DesignButton->text(), u"单据设计"_s);
}

TEST(ListTemplates, PrintTypePicksPortraitOrLandscape) {
    const struct {
        bool bills;
        QString type;
        QString file;
    } cases[] = {
        {true, u"纵向打印"_s, u"BillReport.frf"_s},   {true, u"横向打印"_s, u"BillReport2.frf"_s},
        {false, u"纵向打印"_s, u"MoneyReport.frf"_s}, {false, u"横向打印"_s, u"MoneyReport2.frf"_s},
        {false, u"其他"_s, u"MoneyReport2.frf"_s},
    };
    // Bills and vouchers each have a portrait and a landscape file. For vouchers, a type that is
    // neither choice also gets the landscape file.
    for (const auto& c : cases)
        EXPECT_EQ(ListTemplateName(c.bills, c.type), c.file) << c.type.toStdString();
}

} // namespace
