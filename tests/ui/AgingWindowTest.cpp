// "账龄分析" from the customers page, a customer's statement from the customer window, and the
// statements of every customer written as PDF files: through the scripted seam, the printouts
// read back as text and from their PDF.

#include "tests/support/XlsxReader.h"
#include "tests/ui/CustomerFixture.h"

#include "app/ShareDM.h"
#include "customers/CustomerForm.h"
#include "domain/Agency.h"
#include "report_designer/ReportHooks.h"
#include "report_designer/ReportPreview.h"
#include "reports/AgingForm.h"
#include "reports/ProgressForm.h"
#include "reports/StatementForm.h"
#include "rules/IniFile.h"
#include "ui/DataGrid.h"
#include "ui/Globals.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Extracts the PDF's text with pdftotext in layout mode to standard output. A start failure, a run
// over 30 seconds or a non-zero exit all return a marker text, so the contains-checks fail and
// print it.
QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return u"<pdftotext failed>"_s;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Adds an agency for the printout headers and watches the progress bar. Each bar value is stored
// with whether the progress window was visible at that moment.
class AgingWindowTest : public tevtest::CustomerFixture {
protected:
    void SetUp() override {
        CustomerFixture::SetUp();
        AgencyDetails agency;
        agency.name = u"杭州安居房产经纪有限公司"_s;
        agency.phone = u"0571-88886666"_s;
        // The agency's name and phone form the header line that the printouts and PDFs are checked
        // for.
        ASSERT_TRUE(StoreAgency(ShareDM->ADOConnection1, agency, std::nullopt, u"总经理"_s));
        // valueChanged fires on each step, so progress gets one entry per bar value.
        QObject::connect(FormProgress->ProgressBar1, &QProgressBar::valueChanged, FormProgress,
                         [this](int value) {
                             progress.append({value, FormProgress->isVisible()});
                         });
    }

    // Adds a bill through the fixture, then gives it a serial and reason by key, so statement
    // lines have something to show.
    qint64 Bill(const QString& customer, double sum, const QDate& date, const QString& serial) {
        AddBill(customer, sum, date);
        const qint64 key = LastKey();
        Sql(u"UPDATE Bill SET BillSerial = ?, BillReason = '房屋买卖' WHERE BillIndex = ?"_s, {serial, key});
        return key;
    }
    // bill links the voucher to a bill; 0 leaves it unlinked.
    void Voucher(const QString& customer, double sum, const QDate& date, const QString& serial,
                 qint64 bill = 0) {
        // LastKey is read when the argument list is built, right after AddVoucher and before the
        // UPDATE runs.
        AddVoucher(customer, sum, date);
        Sql(u"UPDATE MoneyTable SET MoneySerial = ?, MoneyBill = ?, MoneyReason = '收中介费' WHERE MoneyIndex = ?"_s,
            {serial, bill, LastKey()});
    }

    // The working date is 2024-3-15. 甲 owes 1,200: 300 paid settles 300 of February's 1,000;
    // 乙 owes its opening debt; the agency owes 丙 800 for a purchase of December; 丁 is settled.
    void MakeCustomers() {
        // 甲's 300 settles the oldest bill first. That leaves 700 of 1 February (43 days old on 15
        // March, in the 31-60 band) and 500 of 10 March (5 days old, in 0-30).
        jia = AddCustomer(u"甲"_s);
        Bill(u"甲"_s, 1000, QDate(2024, 2, 1), u"XS001"_s);
        Bill(u"甲"_s, 500, QDate(2024, 3, 10), u"XS002"_s);
        Voucher(u"甲"_s, 300, QDate(2024, 3, 12), u"SK001"_s);
        AddCustomer(u"乙"_s, 200);
        AddCustomer(u"丙"_s);
        Bill(u"丙"_s, -800, QDate(2023, 12, 1), u"CG001"_s);
        AddCustomer(u"丁"_s);
        // 丁's voucher is linked to its bill and pays it in full, so 丁 has no balance.
        const qint64 paid = Bill(u"丁"_s, 100, QDate(2024, 3, 1), u"XS003"_s);
        Voucher(u"丁"_s, 100, QDate(2024, 3, 2), u"SK002"_s, paid);
    }

    // Reads the displayed text of each column in grid order.
    static QStringList Row(const TDataGrid* grid, int row) {
        QStringList cells;
        for (const GridColumn& c : grid->Columns())
            cells << grid->CellText(row, c.field);
        return cells;
    }
    static QStringList Captions(const TDataGrid* grid) {
        QStringList out;
        for (const GridColumn& c : grid->Columns())
            out << c.caption;
        return out;
    }
    // The bar rose with the window up, and the window is gone.
    void ExpectProgressShownAndGone() {
        // An empty list would mean the bar never moved, so nothing else could be checked.
        ASSERT_FALSE(progress.isEmpty());
        for (const auto& [value, shown] : progress)
            EXPECT_TRUE(shown) << value;
        EXPECT_FALSE(FormProgress->isVisible());
    }

    // 甲's key, used to check which customer a double click opens.
    qint64 jia = 0;
    QList<QPair<int, bool>> progress;
};

TEST_F(AgingWindowTest, TheButtonOfTheCustomersPageOpensTheReceivablesSortedAndTotalled) {
    // The button stands in the row of the page's buttons, nothing overlapping.
    const QWidget* row[] = {Page()->NewCustomer, Page()->CustomerSearch, Page()->BigReport,
                            Page()->AgingReport, Page()->Label8,         FormMain->ComboBox6};
    // Each control's right edge must lie left of the next one's left edge, so neighbours do not
    // overlap.
    for (int i = 1; i < 6; ++i)
        EXPECT_LT(row[i - 1]->geometry().right(), row[i]->geometry().left()) << i;
    // The label must be at least as wide as its text, so it is not cut.
    EXPECT_GE(Page()->Label8->width(),
              Page()->Label8->fontMetrics().horizontalAdvance(Page()->Label8->text()));

    MakeCustomers();
    bool shown = false;
    ui.ExpectModal<TFormAging>(u"FormAging"_s, [&](TFormAging* f) {
        shown = true;
        ExpectProgressShownAndGone();
        EXPECT_EQ(f->SideBox->currentText(), u"应收账款账龄"_s);
        EXPECT_EQ(Captions(f->Grid), (QStringList{u"客户名称"_s, u"0-30天"_s, u"31-60天"_s, u"61-90天"_s,
                                                  u"90天以上"_s, u"未分配"_s, u"合计"_s, u"最早未付日期"_s}));
        ASSERT_EQ(f->Grid->RowCount(), 2);
        // 丙 is missing because the agency owes 丙, and 丁 is missing because it is settled. 乙's
        // opening debt has no bill date, so it falls into the oldest band.
        EXPECT_EQ(Row(f->Grid, 0), (QStringList{u"甲"_s, u"500"_s, u"700"_s, u"0"_s, u"0"_s, u"0"_s,
                                                u"1200"_s, u"2024-2-1"_s}));
        EXPECT_EQ(Row(f->Grid, 1),
                  (QStringList{u"乙"_s, u"0"_s, u"0"_s, u"0"_s, u"200"_s, u"0"_s, u"200"_s, u"期初欠款"_s}));
        // 1200 + 200 = 1400; the oldest band holds only 乙's 200.
        EXPECT_EQ(f->Grid->FooterText(u"AgingTotal"_s), u"1400"_s);
        EXPECT_EQ(f->Grid->FooterText(u"AgingBand4"_s), u"200"_s);
        EXPECT_TRUE(f->CoverageLabel->text().startsWith(u"截止日：2024-3-15；业务员：全部"_s))
            << f->CoverageLabel->text().toStdString();
        EXPECT_TRUE(f->CoverageLabel->text().endsWith(AgingRuleWords()));

        // By the oldest band: the opening debt is older than any bill.
        f->SortBox->setCurrentIndex(1);
        EXPECT_EQ(f->Grid->CellText(0, u"CustomerName"_s), u"乙"_s);
        // What the agency owes, as positive amounts.
        f->SideBox->setCurrentIndex(1);
        ASSERT_EQ(f->Grid->RowCount(), 1);
        EXPECT_EQ(Row(f->Grid, 0),
                  (QStringList{u"丙"_s, u"0"_s, u"0"_s, u"0"_s, u"800"_s, u"0"_s, u"800"_s, u"2023-12-1"_s}));
        EXPECT_EQ(f->CountLabel->text(), u"共 1 个客户"_s);

        // Other bands, kept in the settings file: 甲's February bill is 43 days old.
        f->SideBox->setCurrentIndex(0);
        f->SortBox->setCurrentIndex(0);
        // With limits 7, 14 and 60, 甲's 500 (5 days old) falls in 0-7 and its 700 (43 days old) in
        // 15-60.
        f->LimitBoxes[0]->setValue(7);
        f->LimitBoxes[1]->setValue(14);
        f->LimitBoxes[2]->setValue(60);
        progress.clear();
        f->RefreshButton->click();
        ExpectProgressShownAndGone();
        // The limits are saved as a comma-separated list and reused by the next window.
        EXPECT_EQ(IniReadString(u"Tevrano"_s, u"账龄区间"_s, {}, IniFileName), u"7,14,60"_s);
        EXPECT_EQ(Captions(f->Grid).mid(1, 4),
                  (QStringList{u"0-7天"_s, u"8-14天"_s, u"15-60天"_s, u"60天以上"_s}));
        EXPECT_EQ(Row(f->Grid, 0).mid(0, 5), (QStringList{u"甲"_s, u"500"_s, u"0"_s, u"700"_s, u"0"_s}));
        // Limits that do not rise are refused, and the list stays.
        f->LimitBoxes[1]->setValue(3);
        ui.ExpectMessage(u"账龄区间须逐个增大，例如 30、60、90 天"_s);
        f->RefreshButton->click();
        EXPECT_EQ(f->FocusedControl(), f->LimitBoxes[0]);
        EXPECT_EQ(IniReadString(u"Tevrano"_s, u"账龄区间"_s, {}, IniFileName), u"7,14,60"_s);
        // Put back so the printout and export below use 7, 14 and 60.
        f->LimitBoxes[1]->setValue(14);

        // The printout: the agency, the title, the rule, a line per customer and the totals.
        ui.ExpectModal(u"ReportPreview"_s, [](QDialog* d) {
            const QString dump = static_cast<ReportPreview*>(d)->TheReport()->TextDump();
            const QStringList lines = dump.split(u'\n');
            // The agency and title are expected on the second and third lines of the dump.
            EXPECT_EQ(lines.mid(1, 2),
                      (QStringList{u"杭州安居房产经纪有限公司　电话：0571-88886666"_s, u"应收账款账龄"_s}))
                << dump.toStdString();
            for (const QString& line :
                 {u"截止日：2024-3-15；业务员：全部 | 单位：元"_s,
                  u"序号 | 客户名称 | 0-7天 | 8-14天 | 15-60天 | 60天以上 | 未分配 | 合计 | 最早未付日期"_s,
                  u"1 | 甲 | 500.00 | 0.00 | 700.00 | 0.00 | 0.00 | 1,200.00 | 2024-2-1"_s,
                  u"2 | 乙 | 0.00 | 0.00 | 0.00 | 200.00 | 0.00 | 200.00 | 期初欠款"_s,
                  u"合　　计（2 个客户） | 500.00 | 0.00 | 700.00 | 200.00 | 0.00 | 1,400.00"_s})
                EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin\n" << dump.toStdString();
            EXPECT_TRUE(lines.contains(AgingRuleWords())) << "the rule on a line of its own";
        });
        f->PrintButton->click();

        // Exported as the lists are: the columns shown, a row per customer.
        const QString workbook = dir.filePath(u"账龄.xlsx"_s);
        // The save dialog is scripted with this path, and the request to open the finished file is
        // answered.
        ui.ExpectSaveFile(workbook);
        ui.ExpectOpenUrl(true);
        f->ExportButton->click();
        const std::vector<tevtest::XlsxSheet> sheets = tevtest::ReadXlsx(workbook);
        ASSERT_EQ(sheets.size(), 1u);
        // The header is expected on row 3 and the first customer on row 4.
        EXPECT_EQ(sheets[0].RowTexts(3).mid(0, 2), (QStringList{u"客户名称"_s, u"0-7天"_s}));
        EXPECT_EQ(sheets[0].RowTexts(4).value(0), u"甲"_s);
        EXPECT_EQ(sheets[0].At(4, 7).value.toDouble(), 1200);
        // The total is stored as a number cell, type "n", not as text.
        EXPECT_EQ(sheets[0].At(4, 7).type, u"n"_s);

        // A double click opens the customer.
        ui.ExpectModal<TFormCustomer>(u"FormCustomer"_s, [this](TFormCustomer* c) {
            EXPECT_EQ(c->CurrentCustomer, jia);
            EXPECT_EQ(c->Edit1->text(), u"甲"_s);
            c->reject();
        });
        emit f->Grid->DoubleClicked(0);
        f->CloseButton->click();
    });
    Page()->AgingReport->click();
    EXPECT_TRUE(shown);
}

TEST_F(AgingWindowTest, AStatementFromTheCustomerWindowWithItsPdf) {
    MakeCustomers();
    QString dump, pdf;
    ui.ExpectModal<TFormCustomer>(u"FormCustomer"_s, [&](TFormCustomer* c) {
        EXPECT_EQ(c->StatementButton->text(), u"对账单"_s);
        // A period that ends before it starts is refused; the month of the working date is proposed.
        ui.ExpectModal<TFormStatement>(u"FormStatement"_s, [&](TFormStatement* f) {
            EXPECT_EQ(f->windowTitle(), u"客户对账单 - 甲"_s);
            EXPECT_TRUE(f->AsFiles->isHidden() && f->AsPrintJob->isHidden());
            EXPECT_EQ(f->OkButton->text(), u"预览(&P)"_s);
            // The period proposed is the working date's month, 1 to 31 March.
            EXPECT_EQ(f->DateFrom->date(), QDate(2024, 3, 1));
            EXPECT_EQ(f->DateTo->date(), QDate(2024, 3, 31));
            f->DateFrom->setDate(QDate(2024, 4, 1));
            ui.ExpectMessage(u"开始日期不能晚于结束日期"_s);
            f->OkButton->click();
            EXPECT_NE(f->result(), QDialog::Accepted);
            f->DateFrom->setDate(QDate(2024, 2, 1));
            // From 1 February to 15 March, the opening balance is 0 and the running balance goes
            // 1000, 1500, 1200.
            f->DateTo->setDate(QDate(2024, 3, 15));
            f->OkButton->click();
            ui.ExpectModal(u"ReportPreview"_s, [&](QDialog* d) {
                Report* report = static_cast<ReportPreview*>(d)->TheReport();
                dump = report->TextDump();
                pdf = dir.filePath(u"statement.pdf"_s);
                // The PDF is written while the preview is open. dump and pdf are captured by
                // reference to be checked after every window has closed.
                EXPECT_TRUE(report->ExportPdf(pdf)) << report->LastError().toStdString();
            });
        });
        c->StatementButton->click();
        c->reject();
    });
    Page()->ShowCustomerWindow(jia);

    const QStringList lines = dump.split(u'\n');
    for (const QString& line : {
             u"杭州安居房产经纪有限公司　电话：0571-88886666"_s,
             u"客户对账单"_s,
             u"客户名称：甲 | 对账期间：2024-2-1至2024-3-15"_s,
             u"日期 | 单据类型 | 单据编号 | 摘要 | 增加欠款 | 减少欠款 | 余额"_s,
             u"2024-2-1 | 期初余额 | 0.00"_s,
             u"2024-2-1 | 销售开单 | XS001 | 房屋买卖 | 1,000.00 | 1,000.00"_s,
             u"2024-3-10 | 销售开单 | XS002 | 房屋买卖 | 500.00 | 1,500.00"_s,
             u"2024-3-12 | 收款 | SK001 | 收中介费 | 300.00 | 1,200.00"_s,
             u"本期合计 / 期末余额 | 1,500.00 | 300.00 | 1,200.00"_s,
             u"截至2024年3月15日，贵方尚欠我方人民币壹仟贰佰元整（¥1,200.00）。"_s,
             u"期末欠款账龄（贵方所欠，按开单日期）"_s,
             u"0-30天 | 31-60天 | 61-90天 | 90天以上 | 未分配 | 合计"_s,
             u"500.00 | 700.00 | 0.00 | 0.00 | 0.00 | 1,200.00"_s,
             AgingRuleWords(),
             u"回　　执"_s,
             u"致：杭州安居房产经纪有限公司"_s,
         })
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin\n" << dump.toStdString();

    // Only a few words are searched in the PDF text. The receipt heading is matched by its first
    // character alone, so the check does not depend on how extraction keeps its spacing.
    const QString text = PdfText(pdf);
    for (const QString& words : {u"杭州安居房产经纪有限公司"_s, u"客户名称：甲"_s, u"1,500.00"_s,
                                 u"1,200.00"_s, u"壹仟贰佰元整"_s, u"回"_s})
        EXPECT_TRUE(text.contains(words)) << words.toStdString() << "\nin\n" << text.toStdString();
}

TEST_F(AgingWindowTest, EveryCustomersStatementAsAPdfFileOfItsOwn) {
    MakeCustomers();
    // A customer whose name contains a path separator and who has an opening debt of 50.
    AddCustomer(u"A/B"_s, 50);
    const QString folder = dir.filePath(u"对账单"_s);
    ui.ExpectModal<TFormAging>(u"FormAging"_s, [&](TFormAging* f) {
        ui.ExpectModal<TFormStatement>(u"FormStatement"_s, [](TFormStatement* s) {
            EXPECT_EQ(s->windowTitle(), u"批量对账单"_s);
            s->OkButton->click();
        });
        ui.ExpectFolder(folder);
        // The count is 4: 甲, 乙, 丙 and A/B; the settled 丁 gets no file. The folder is shown with
        // native separators.
        ui.ExpectMessage(u"已生成 4 份对账单，保存在：%1"_s.arg(QDir::toNativeSeparators(folder)));
        progress.clear();
        f->StatementsButton->click();
        ExpectProgressShownAndGone();
        f->reject();
    });
    Page()->AgingReport->click();

    // One file per customer with a balance at the end of March; the settled one has none.
    const qint64 ab = Scalar(u"SELECT CustomerIndex FROM Customer WHERE CustomerName = 'A/B'"_s).toLongLong();
    QStringList expected = {u"甲_对账单_20240301-20240331.pdf"_s, u"乙_对账单_20240301-20240331.pdf"_s,
                            u"丙_对账单_20240301-20240331.pdf"_s,
                            u"A_B_%1_对账单_20240301-20240331.pdf"_s.arg(ab)};
    QStringList files = QDir(folder).entryList(QDir::Files);
    // Both lists are sorted, because the folder listing's order need not match the expected one.
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected);
    const QString bing = PdfText(QDir(folder).filePath(u"丙_对账单_20240301-20240331.pdf"_s));
    for (const QString& words : {u"杭州安居房产经纪有限公司"_s, u"客户名称：丙"_s, u"-800.00"_s,
                                 u"我方尚欠贵方人民币捌佰元整"_s, u"回"_s})
        EXPECT_TRUE(bing.contains(words)) << words.toStdString() << "\nin\n" << bing.toStdString();
    // 乙's statement states its 200 in capital numerals.
    EXPECT_TRUE(PdfText(QDir(folder).filePath(u"乙_对账单_20240301-20240331.pdf"_s)).contains(u"贰佰元整"_s));

    // A salesman's run: his customers only; none of them with a balance, nothing written.
    CurrentViewer = {Role::Salesman, u"李明"_s};
    // 戊 belongs to 李明 and has no balance, so the aging list and the batch are both empty.
    AddCustomer(u"戊"_s, 0, {}, u"李明"_s);
    ui.ExpectModal<TFormAging>(u"FormAging"_s, [&](TFormAging* f) {
        EXPECT_EQ(f->Grid->RowCount(), 0);
        EXPECT_EQ(f->CountLabel->text(), u"没有应收款的客户"_s);
        ui.ExpectModal<TFormStatement>(u"FormStatement"_s, [](TFormStatement* s) { s->OkButton->click(); });
        // The folder offered for the salesman's batch is named after him.
        ui.ExpectFolder(dir.filePath(u"李明"_s));
        ui.ExpectMessage(u"所选期间末没有欠款不为零的客户，没有生成对账单"_s);
        f->StatementsButton->click();
        f->reject();
    });
    Page()->AgingReport->click();
}

TEST_F(AgingWindowTest, EveryCustomersStatementAsOnePrintJob) {
    MakeCustomers();
    const QString printed = dir.filePath(u"printed.pdf"_s);
    bool printerAnswer = false;
    int printerAsked = 0;
    // The current hooks are copied so that they can be reinstalled after the test; only
    // printDialog is replaced.
    ReportHooks hooks = TheReportHooks();
    const ReportHooks before = hooks;
    // Counts each request for a printer. It declines while printerAnswer is false; otherwise it
    // points the printer at a PDF file so the job can be read back.
    hooks.printDialog = [&](QWidget*, QPrinter* printer) {
        ++printerAsked;
        if (!printerAnswer) return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        return true;
    };
    InstallReportHooks(hooks);
    // In the batch the options are shown; choosing the print job changes OK to a print button.
    const auto chooseJob = [](TFormStatement* s) {
        EXPECT_FALSE(s->AsFiles->isHidden() || s->AsPrintJob->isHidden());
        s->AsPrintJob->setChecked(true);
        EXPECT_EQ(s->OkButton->text(), u"打印(&P)…"_s);
        s->OkButton->click();
    };

    // The printer dialog cancelled: nothing printed, nothing said.
    ui.ExpectModal<TFormAging>(u"FormAging"_s, [&](TFormAging* f) {
        ui.ExpectModal<TFormStatement>(u"FormStatement"_s, chooseJob);
        f->StatementsButton->click();
        f->reject();
    });
    Page()->AgingReport->click();
    // The printer was asked once; nothing was written and no message was queued.
    EXPECT_EQ(printerAsked, 1);
    EXPECT_FALSE(QFileInfo::exists(printed));

    // Chosen: the three customers with a balance in one job, each on pages of its own.
    printerAnswer = true;
    ui.ExpectModal<TFormAging>(u"FormAging"_s, [&](TFormAging* f) {
        ui.ExpectModal<TFormStatement>(u"FormStatement"_s, chooseJob);
        // 甲, 乙 and 丙 have balances and print one page each; 丁 is settled.
        ui.ExpectMessage(u"已打印 3 份对账单，共 3 页"_s);
        progress.clear();
        f->StatementsButton->click();
        ExpectProgressShownAndGone();
        f->reject();
    });
    Page()->AgingReport->click();
    InstallReportHooks(before);

    const QString text = PdfText(printed);
    // pdftotext ends each page with a form feed, so three form feeds mean three pages.
    EXPECT_EQ(text.count(u"\f"_s), 3) << text.toStdString();
    for (const QString& words : {u"客户名称：甲"_s, u"客户名称：乙"_s, u"客户名称：丙"_s, u"壹仟贰佰元整"_s,
                                 u"我方尚欠贵方人民币捌佰元整"_s})
        EXPECT_TRUE(text.contains(words)) << words.toStdString() << "\nin\n" << text.toStdString();
    EXPECT_FALSE(text.contains(u"客户名称：丁"_s));
    // Each statement carries the agency header, so it appears at least once per customer.
    EXPECT_GE(text.count(u"杭州安居房产经纪有限公司"_s), 3);
}

} // namespace
