// The engine on small templates built in code: values and formats, expressions, page
// layout, variables, errors and the template file.

#include "QStringPrint.h"

#include "report_engine/Report.h"
#include "report_engine/ReportExpression.h"
#include "report_engine/ReportFile.h"
#include "report_engine/ReportFormat.h"
#include "rules/PublicFunction.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QMap>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Builds a text object whose rectangle is in millimetres within its band. Only name, box, text,
// format and horizontal alignment are set here. Every other field keeps the ReportObject default,
// so tests that need word wrap, padding, frames or fonts change the returned copy.
ReportObject Text(const QString& name, double x, double y, double w, double h, const QString& text,
                  const QString& format = {}, HAlign align = HAlign::Left) {
    ReportObject o;
    o.name = name;
    o.rect = QRectF(x, y, w, h);
    o.text = text;
    o.format = format;
    o.hAlign = align;
    return o;
}

// The band's name always comes from BandKindName, so error messages that name a band show its
// kind, such as "DetailData". An empty dataSet leaves the band on whatever the engine gives that
// kind; detail bands pass a data set's name.
ReportBand Band(BandKind kind, double height, QList<ReportObject> objects, const QString& dataSet = {}) {
    ReportBand b;
    b.kind = kind;
    b.name = BandKindName(kind);
    b.height = height;
    b.objects = std::move(objects);
    b.dataSet = dataSet;
    return b;
}

// A custom page with 100 mm of room for bands between 10 mm margins.
ReportTemplate SmallPage() {
    // The 10 mm margins leave 120 - 20 = 100 mm of height and 100 - 20 = 80 mm of width, which is
    // why most objects here are 80 mm wide.
    ReportTemplate t;
    t.page.size = u"Custom"_s;
    t.page.width = 100;
    t.page.height = 120;
    t.page.marginLeft = t.page.marginRight = t.page.marginTop = t.page.marginBottom = 10;
    return t;
}

// Row i has Amount i, so n rows sum to n(n+1)/2. For example, 20 rows give 210, and the page sums
// in the layout tests follow from the line numbers alone.
ReportTable Amounts(int rows) {
    ReportTable t({u"Name"_s, u"Amount"_s});
    for (int i = 1; i <= rows; ++i)
        t.AddRow({u"第%1行"_s.arg(i), double(i)});
    return t;
}

QString FirstText(const RenderedPage& page, const QString& objectName) {
    for (const RenderedItem& item : page.items) {
        if (item.object.name == objectName) return item.Text();
    }
    return u"<none>"_s;
}

// Collects the texts across pages in page order and, within a page, in item order, so comparing
// the list also checks the order of printing.
QStringList TextsOf(const Report& report, const QString& objectName) {
    QStringList texts;
    for (const RenderedPage& page : report.Pages()) {
        for (const RenderedItem& item : page.items) {
            if (item.object.name == objectName) texts << item.Text();
        }
    }
    return texts;
}

// ---- values and formats ----------------------------------------------------------------

struct FormatCase {
    // Either a number, a string, a date, a bool or a null value; the strings stand for values read
    // from data sets.
    QVariant value;
    QString format;
    QString expected;
};

TEST(ReportFormat, WritesNumbersDatesAndTexts) {
    // The table mixes cases where the pattern applies and cases where the value passes through
    // unchanged. Numeric strings are read and formatted. A non-numeric string, a date given a
    // numeric pattern, and a number-like code given a date pattern come back as written. A date
    // string takes a date pattern. A null value gives an empty string whatever the pattern. A
    // value that rounds to zero loses its minus sign, as -0.001 shows. "#" drops a leading or
    // trailing zero, so 0.5 with "#.00" gives ".50" and 0 with "#.##" gives "0".
    const FormatCase cases[] = {
        {1000.0, u"#,##0.00"_s, u"1,000.00"_s},
        {-1234567.891, u"#,##0.00"_s, u"-1,234,567.89"_s},
        {80.5, u"0.00"_s, u"80.50"_s},
        {80.5, QString(), u"80.5"_s},
        {1.0 / 3.0, QString(), u"0.3333"_s},
        {-0.001, u"0.00"_s, u"0.00"_s},
        {u"1234.5"_s, u"#,##0.00"_s, u"1,234.50"_s},
        {u"总合计"_s, u"#,##0.00"_s, u"总合计"_s},
        {12.3, u"0.##"_s, u"12.3"_s},
        {12.0, u"0.##"_s, u"12"_s},
        {1234.5, u"¥#,##0.00"_s, u"¥1,234.50"_s},
        {-5, u"0.00 元"_s, u"-5.00 元"_s},
        {999.999, u"#,##0.00"_s, u"1,000.00"_s},
        // Halves of a cent by the program's one rule, whichever side of the tie the binary
        // value falls: 41062.395 is stored as 41062.394999…, 0.005 as 0.00500…01.
        {41062.395, u"#,##0.00"_s, u"41,062.40"_s},
        {38668.245, u"#,##0.00"_s, u"38,668.25"_s},
        {0.005, u"0.00"_s, u"0.01"_s},
        {-0.005, u"0.00"_s, u"-0.01"_s},
        {0.0049, u"0.00"_s, u"0.00"_s},
        {0.0051, u"0.00"_s, u"0.01"_s},
        {2.5, u"0"_s, u"3"_s},
        {0.5, u"#.00"_s, u".50"_s},
        {0.0, u"#.##"_s, u"0"_s},
        {1234567.5, u"共 #,##0.0# 元"_s, u"共 1,234,567.5 元"_s},
        {u"2024-05-03"_s, u"yyyy年M月d日"_s, u"2024年5月3日"_s},
        {u"2024-05-03 10:20:00"_s, u"yyyy-MM-dd"_s, u"2024-05-03"_s},
        {QDate(2024, 5, 3), QString(), u"2024-05-03"_s},
        {QDate(2024, 5, 3), u"0.00"_s, u"2024-05-03"_s},
        {u"XS000125"_s, u"yyyy-MM-dd"_s, u"XS000125"_s},
        {true, QString(), u"是"_s},
        {QVariant(), u"0.00"_s, QString()},
    };
    // Twice: a pattern met before is written as the first time.
    for (int pass = 0; pass < 2; ++pass) {
        // On failure the message prints both the value and the pattern, since the same value
        // appears under several patterns.
        for (const FormatCase& c : cases) {
            EXPECT_EQ(FormatReportValue(c.value, c.format), c.expected)
                << c.value.toString().toStdString() << " with " << c.format.toStdString();
        }
    }
}

// Texts and numbers of every size written with fixed places: the quick reading of plain
// decimals and the quick writing of rounded units give what the general reading (QLocale) and
// writing ('f') give.
TEST(ReportFormat, PlainDecimalsReadAndWrittenAsTheGeneralConversions) {
    // The fixed texts cover negative zero, leading zeros, halves of a cent near 1e11 and more
    // digits than a double keeps. They also cover an exponent, surrounding spaces, a trailing
    // point, a leading point and a long fraction. Each of these has to read the same way in both
    // paths.
    QStringList texts = {u"0"_s,
                         u"-0"_s,
                         u"007.50"_s,
                         u"-0.005"_s,
                         u"0.005"_s,
                         u"41062.395"_s,
                         u"99999999999.995"_s,
                         u"100000000000.005"_s,
                         u"123456789012345678901234567890"_s,
                         u"1e3"_s,
                         u" 12.5 "_s,
                         u"5."_s,
                         u"-.5"_s,
                         u"0.1234567890123456789"_s};
    // The fixed seed makes the 20000 random texts the same on every run. Integers up to 15 digits
    // are held exactly by a double, whose exact range passes 9e15.
    std::mt19937_64 random(31);
    // The scale is drawn twice per text, once for the divisor and once for the places written. So
    // 123456 over 10^3 may be written as "123.5" with one place or "123.45600" with five, which
    // tests both truncated and padded decimals.
    std::uniform_int_distribution<qint64> digits(-999999999999999, 999999999999999);
    std::uniform_int_distribution<int> scale(0, 8);
    for (int i = 0; i < 20000; ++i)
        texts << QString::number(double(digits(random)) / std::pow(10.0, scale(random)), 'f', scale(random));
    // The pattern at index k has k zeros after the point, so the loop index doubles as the number
    // of places passed to RoundAmount.
    const QStringList patterns = {u"0"_s, u"0.0"_s, u"0.00"_s, u"0.000"_s, u"0.0000"_s};
    for (const QString& text : texts) {
        bool read = false;
        // The C locale reads "1e3" and "-.5", and trimming handles " 12.5 ". The assertion makes
        // sure every text is a number, so that an expected value exists for each.
        const double value = QLocale::c().toDouble(text.trimmed(), &read);
        ASSERT_TRUE(read) << text.toStdString();
        for (int places = 0; places < patterns.size(); ++places) {
            // RoundAmount followed by QString::number with 'f' defines the expected result. The
            // engine must match it whether it is given the original text or the double read from
            // it.
            const QString expected = QString::number(RoundAmount(value, places), 'f', places);
            ASSERT_EQ(FormatReportValue(text, patterns[places]), expected) << text.toStdString();
            ASSERT_EQ(FormatReportValue(value, patterns[places]), expected) << text.toStdString();
        }
    }
}

// ---- expressions -----------------------------------------------------------------------

TEST(ReportExpression, SplitsTextAndRefusesBrokenExpressions) {
    // ParseReportText fills the list with literal pieces and expression pieces and writes a
    // message on failure. Here "[[" stands for a literal "[", and the "]" after it stays literal.
    // Spaces inside the brackets are dropped. A dotted name splits into data set and field. The
    // function name "sum" is recognized in lower case. Two adjacent expressions produce no empty
    // literal between them, hence five pieces.
    QList<TextPiece> pieces;
    QString error;
    ASSERT_TRUE(
        ParseReportText(u"[[注] 金额：[ ADOQuery1.BillSum ]元 [sum(Amount)][PAGE#]"_s, &pieces, &error));
    ASSERT_EQ(pieces.size(), 5);
    EXPECT_EQ(pieces[0].literal, u"[注] 金额："_s);
    EXPECT_EQ(pieces[1].expression.dataSet, u"ADOQuery1"_s);
    EXPECT_EQ(pieces[1].expression.field, u"BillSum"_s);
    EXPECT_EQ(pieces[2].literal, u"元 "_s);
    EXPECT_EQ(pieces[3].expression.kind, ReportExpression::Kind::Sum);
    EXPECT_EQ(pieces[4].expression.kind, ReportExpression::Kind::PageNumber);

    // Each broken text must return false with exactly this message. The cases cover an unclosed
    // bracket, empty brackets, SUM without a field, an unknown function, a name with two dots and
    // a name containing a space.
    const std::pair<QString, QString> broken[] = {
        {u"合计 [BillSum"_s, u"缺少与 [ 配对的 ]"_s},  {u"[]"_s, u"方括号中没有内容"_s},
        {u"[SUM()]"_s, u"SUM 的参数应为字段名"_s},     {u"[AVG(BillSum)]"_s, u"不认识的函数 AVG"_s},
        {u"[a.b.c]"_s, u"无法识别的表达式 [a.b.c]"_s}, {u"[Bill Sum]"_s, u"无法识别的表达式 [Bill Sum]"_s},
    };
    for (const auto& [text, message] : broken) {
        // The message is cleared first, so the comparison sees only what this call wrote.
        error.clear();
        EXPECT_FALSE(ParseReportText(text, &pieces, &error)) << text.toStdString();
        EXPECT_EQ(error, message) << text.toStdString();
    }
}

// ---- layout ----------------------------------------------------------------------------

// A list: title on every page, a repeated column header, one line per row, a summary and
// a page footer with page numbers and page sums.
ReportTemplate ListTemplate() {
    // The Amount cell spans 50 to 80 mm and is right-aligned with two places. In the 10 mm footer,
    // PageSum takes the upper 5 mm and PageNo the lower 5 mm, so PageNo's bottom is the footer's
    // bottom.
    ReportTemplate t = SmallPage();
    t.bands = {
        Band(BandKind::PageHeader, 10, {Text(u"Title"_s, 0, 0, 80, 10, u"清单"_s)}),
        Band(BandKind::DataHeader, 8, {Text(u"Head"_s, 0, 0, 80, 8, u"名称 | 金额"_s)}),
        Band(BandKind::MasterData, 8,
             {Text(u"Line"_s, 0, 0, 10, 8, u"[LINE#]"_s), Text(u"Name"_s, 10, 0, 40, 8, u"[Name]"_s),
              Text(u"Amount"_s, 50, 0, 30, 8, u"[Amount]"_s, u"0.00"_s, HAlign::Right)}),
        Band(BandKind::ReportSummary, 8,
             {Text(u"Total"_s, 0, 0, 80, 8, u"共 [COUNT] 条，合计 [SUM(Amount)]"_s, u"#,##0.00"_s)}),
        Band(BandKind::PageFooter, 10,
             {Text(u"PageSum"_s, 0, 0, 40, 5, u"本页 [PAGESUM(Amount)]"_s, u"0.00"_s),
              Text(u"PageNo"_s, 40, 5, 40, 5, u"第 [PAGE#] 页 / 共 [TOTALPAGES] 页"_s, {}, HAlign::Right)}),
    };
    return t;
}

TEST(ReportLayout, ListBreaksPagesWithHeadersFootersAndSums) {
    // Room for bands: 120 - 10 - 10 - 10 (footer) = 90 mm; header 10 + column header 8
    // leave 72 mm, nine rows of 8 mm per page.
    const ReportTable rows = Amounts(20);
    Report report;
    report.SetTemplate(ListTemplate());
    report.SetMainDataSet(&rows);
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    // Nine rows per page put rows 1-9, 10-18 and 19-20 on three pages. The last page uses only 16
    // of its 72 mm, which leaves room for the 8 mm summary there.
    ASSERT_EQ(report.PageCount(), 3);

    EXPECT_EQ(TextsOf(report, u"Title"_s), QStringList({u"清单"_s, u"清单"_s, u"清单"_s}));
    EXPECT_EQ(TextsOf(report, u"Head"_s).size(), 3) << "the column header repeats on every page";
    QStringList expectedLines;
    for (int i = 1; i <= 20; ++i)
        expectedLines << QString::number(i);
    EXPECT_EQ(TextsOf(report, u"Line"_s), expectedLines) << "every row once, in order";
    EXPECT_EQ(TextsOf(report, u"PageNo"_s),
              QStringList({u"第 1 页 / 共 3 页"_s, u"第 2 页 / 共 3 页"_s, u"第 3 页 / 共 3 页"_s}));
    // Rows 1-9, 10-18 and 19-20.
    EXPECT_EQ(TextsOf(report, u"PageSum"_s),
              QStringList({u"本页 45.00"_s, u"本页 126.00"_s, u"本页 39.00"_s}));
    // COUNT without an argument counts the main rows. The object's "#,##0.00" format shows on the
    // sum, which is 20·21/2 = 210, while the count stays "20". The summary prints once, on the
    // last page.
    EXPECT_EQ(TextsOf(report, u"Total"_s), QStringList({u"共 20 条，合计 210.00"_s}));
    EXPECT_EQ(FirstText(report.Pages()[2], u"Total"_s), u"共 20 条，合计 210.00"_s);

    // Positions: the first row sits under the headers; the footer at the bottom margin.
    const RenderedPage& first = report.Pages()[0];
    for (const RenderedItem& item : first.items) {
        if (item.object.name == u"Line"_s && item.Text() == u"1"_s) {
            // The top margin of 10, the page header of 10 and the column header of 8 give 28 mm.
            EXPECT_DOUBLE_EQ(item.Rect().top(), 28.0);
        } else if (item.object.name == u"PageNo"_s) {
            // The footer ends at the bottom margin, 120 - 10 = 110 mm. PageNo's right edge is 10 +
            // 40 + 40 = 90 mm, the inner side of the right margin.
            EXPECT_DOUBLE_EQ(item.Rect().bottom(), 110.0);
            EXPECT_DOUBLE_EQ(item.Rect().right(), 90.0);
        }
    }
}

TEST(ReportLayout, HeaderNeverStandsAloneAtTheFootOfAPage) {
    ReportTemplate t = SmallPage();
    t.bands = {
        Band(BandKind::ReportTitle, 90, {Text(u"Title"_s, 0, 0, 80, 10, u"标题"_s)}),
        Band(BandKind::DataHeader, 6, {Text(u"Head"_s, 0, 0, 80, 6, u"表头"_s)}),
        Band(BandKind::MasterData, 8, {Text(u"Name"_s, 0, 0, 80, 8, u"[Name]"_s)}),
    };
    const ReportTable rows = Amounts(2);
    Report report;
    report.SetTemplate(t);
    report.SetMainDataSet(&rows);
    ASSERT_TRUE(report.PrepareReport());
    // 90 + 6 fits in 100 mm, 90 + 6 + 8 does not: the header moves with the first row.
    ASSERT_EQ(report.PageCount(), 2);
    // The first page holds only the 90 mm title; the header is not printed on it at all.
    EXPECT_EQ(FirstText(report.Pages()[0], u"Head"_s), u"<none>"_s);
    EXPECT_EQ(FirstText(report.Pages()[1], u"Head"_s), u"表头"_s);
}

TEST(ReportLayout, BandTallerThanThePageStillEnds) {
    ReportTemplate t = SmallPage();
    // The band is 150 mm tall against 100 mm of room, so no row can ever fit. The engine still
    // places one row per page and finishes instead of moving rows forward forever.
    t.bands = {Band(BandKind::MasterData, 150, {Text(u"Name"_s, 0, 0, 80, 8, u"[Name]"_s)})};
    const ReportTable rows = Amounts(3);
    Report report;
    report.SetTemplate(t);
    report.SetMainDataSet(&rows);
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.PageCount(), 3);
}

TEST(ReportLayout, FirstAndLastPageOnlyBands) {
    ReportTemplate t = SmallPage();
    ReportBand firstOnly = Band(BandKind::PageHeader, 5, {Text(u"First"_s, 0, 0, 80, 5, u"首页页眉"_s)});
    // everyPage false on a page header keeps it to the first page. On the copy below, onFirstPage
    // false keeps it off the first page. On the page footer further down, everyPage false keeps it
    // to the last page.
    firstOnly.everyPage = false;
    ReportBand notFirst = Band(BandKind::PageHeader, 5, {Text(u"Later"_s, 0, 0, 80, 5, u"续页 [PAGE#]"_s)});
    notFirst.onFirstPage = false;
    ReportBand lastOnly = Band(BandKind::PageFooter, 5, {Text(u"Last"_s, 0, 0, 80, 5, u"末页页脚"_s)});
    lastOnly.everyPage = false;
    t.bands = {firstOnly, notFirst,
               Band(BandKind::MasterData, 30, {Text(u"Name"_s, 0, 0, 80, 8, u"[Name]"_s)}), lastOnly};
    const ReportTable rows = Amounts(7);
    Report report;
    report.SetTemplate(t);
    report.SetMainDataSet(&rows);
    ASSERT_TRUE(report.PrepareReport());
    // Three 30 mm rows plus a 5 mm header use 95 of the 100 mm, while a fourth row would not fit.
    // So the seven rows split 3, 3 and 1 over three pages.
    ASSERT_EQ(report.PageCount(), 3);
    EXPECT_EQ(TextsOf(report, u"First"_s), QStringList{u"首页页眉"_s});
    // The later header carries [PAGE#], so it shows the numbers of the second and third pages.
    EXPECT_EQ(TextsOf(report, u"Later"_s), QStringList({u"续页 2"_s, u"续页 3"_s}));
    EXPECT_EQ(TextsOf(report, u"Last"_s), QStringList{u"末页页脚"_s});
    EXPECT_EQ(FirstText(report.Pages()[2], u"Last"_s), u"末页页脚"_s);
}

TEST(ReportLayout, DetailBandsAndOtherDataSets) {
    ReportTemplate t = SmallPage();
    // The title reads the first row of the data set registered as "bill" through the name "Bill".
    // It counts the rows of Items and sums its Qty column, 2 + 6 = 8.
    t.bands = {
        Band(BandKind::ReportTitle, 10,
             {Text(u"Bill"_s, 0, 0, 80, 5, u"[Bill.Serial] 共 [COUNT(Items)] 项，[SUM(Items.Qty)] 件"_s)}),
        Band(BandKind::MasterData, 6, {Text(u"Main"_s, 0, 0, 80, 6, u"[LINE#] [Name]"_s)}),
        Band(BandKind::DataHeader, 6, {Text(u"ItemsHead"_s, 0, 0, 80, 6, u"明细"_s)}),
        Band(BandKind::DetailData, 6, {Text(u"Item"_s, 0, 0, 80, 6, u"[LINE#] [Items.Goods] [Items.Qty]"_s)},
             u"Items"_s),
        Band(BandKind::DataFooter, 6, {Text(u"ItemsFoot"_s, 0, 0, 80, 6, u"最后一项 [Items.Goods]"_s)}),
        Band(BandKind::ReportSummary, 6, {Text(u"Sum"_s, 0, 0, 80, 6, u"末行 [Name]"_s)}),
    };
    ReportTable bill({u"Serial"_s});
    bill.AddRow({u"XS000125"_s});
    ReportTable items({u"Goods"_s, u"Qty"_s});
    items.AddRow({u"桌子"_s, 2});
    items.AddRow({u"椅子"_s, 6});
    const ReportTable main = Amounts(2);
    Report report;
    report.SetTemplate(t);
    // The main set is registered under the name "Lines", while the master band's plain [Name]
    // still reads its field.
    report.SetMainDataSet(&main, u"Lines"_s);
    report.SetDataSet(u"bill"_s, &bill); // names are matched without regard to case
    report.SetDataSet(u"Items"_s, &items);
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    // In the expected dump, both main rows print first, followed by the detail header, then both
    // items, with LINE# starting again at 1 for the detail rows. Then the detail footer shows the
    // last item's Goods and the summary shows the last main row's Name.
    EXPECT_EQ(report.TextDump(), u"== page 1 of 1 ==\n"
                                 u"XS000125 共 2 项，8 件\n"
                                 u"1 第1行\n"
                                 u"2 第2行\n"
                                 u"明细\n"
                                 u"1 桌子 2\n"
                                 u"2 椅子 6\n"
                                 u"最后一项 椅子\n"
                                 u"末行 第2行\n"_s);
}

TEST(ReportLayout, EmptyReportIsOneBlankPage) {
    Report report;
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.PageCount(), 1);
    EXPECT_TRUE(report.Pages()[0].items.isEmpty());
    // With no template set, the page defaults to 210 × 297 mm and carries no items.
    EXPECT_EQ(report.Pages()[0].size, QSizeF(210, 297));
}

// ---- bands that grow with their content ------------------------------------------------

// A framed table row: a line number, a wrapped name, an amount and the page sum so far,
// with a rule under the row. The band grows when `stretch` is set.
ReportTemplate GrowingList(bool stretch) {
    // The list template's third band, index 2, is the master data band whose objects are replaced
    // here.
    ReportTemplate t = ListTemplate();
    ReportObject name = Text(u"Name"_s, 10, 0, 40, 8, u"[Name]"_s);
    name.wordWrap = true;
    name.shrinkToFit = false;
    // Running shows PAGESUM inside a data row. The stretch tests expect it to hold the sum of the
    // rows above it on the same page, not counting its own row.
    ReportObject running = Text(u"Running"_s, 80, 0, 0, 8, u"[PAGESUM(Amount)]"_s, u"0.00"_s);
    ReportBand& rows = t.bands[2];
    rows.objects = {Text(u"Line"_s, 0, 0, 10, 8, u"[LINE#]"_s), name,
                    Text(u"Amount"_s, 50, 0, 30, 8, u"[Amount]"_s, u"0.00"_s, HAlign::Right), running};
    // Frames go on the four cells only; the rule is appended afterwards and keeps no frame.
    for (ReportObject& o : rows.objects)
        o.frame = FrameAll;
    ReportObject rule;
    rule.kind = ObjectKind::Line;
    rule.name = u"Rule"_s;
    // A zero-height line at y = 8 lies on the template row's bottom edge.
    rule.rect = QRectF(0, 8, 80, 0);
    rows.objects.append(rule);
    rows.stretch = stretch;
    return t;
}

// Names of three lengths: one line, two lines and three lines in the 39 mm of the name cell.
ReportTable Names(int rows) {
    ReportTable t({u"Name"_s, u"Amount"_s});
    for (int i = 1; i <= rows; ++i) {
        // Rows with i % 3 == 1 get one long suffix and rows with i % 5 == 2 get a longer one. Rows
        // 1, 2 and 3 wrap to two, three and one lines. A row such as 7 gets both suffixes.
        QString name = u"客户%1"_s.arg(i);
        if (i % 3 == 1) name += u"号宁波港角信息咨询有限公司"_s;
        if (i % 5 == 2) name += u"杭州明远贸易有限公司上海户外用品商行"_s;
        t.AddRow({name, double(i)});
    }
    return t;
}

// The rows a page holds, by line number: every item of the row's band, in template order.
QMap<int, QList<const RenderedItem*>> RowsOf(const RenderedPage& page) {
    QMap<int, QList<const RenderedItem*>> rows;
    // Items are assigned to the last line number seen. This relies on Line being the first object
    // of the row band and on items appearing in template order. So a row's list is Line, Name,
    // Amount, Running and Rule, at indexes 0 to 4.
    int line = 0;
    for (const RenderedItem& item : page.items) {
        if (item.object.name == u"Line"_s) line = item.Text().toInt();
        if (QStringList({u"Line"_s, u"Name"_s, u"Amount"_s, u"Running"_s, u"Rule"_s})
                .contains(item.object.name))
            rows[line].append(&item);
    }
    return rows;
}

TEST(ReportStretch, LongNameMakesItsRowTallerAndTheRowKeepsOneHeight) {
    const ReportTable names = Names(3);
    Report report;
    report.SetTemplate(GrowingList(true));
    report.SetMainDataSet(&names);
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    ASSERT_EQ(report.PageCount(), 1);
    const QMap<int, QList<const RenderedItem*>> rows = RowsOf(report.Pages()[0]);
    ASSERT_EQ(rows.keys(), QList<int>({1, 2, 3}));

    double top = 28; // margin 10, page header 10, column header 8
    QList<double> heights;
    for (int line = 1; line <= 3; ++line) {
        const QList<const RenderedItem*>& row = rows[line];
        // Four cells plus the rule.
        ASSERT_EQ(row.size(), 5);
        const QRectF name = row[1]->Rect();
        EXPECT_DOUBLE_EQ(name.top(), top) << "row " << line << " starts where the last ended";
        // Every cell of a grown row takes the same top and height as the name cell, so the frames
        // of a row line up.
        for (const RenderedItem* cell : row.mid(0, 4)) {
            EXPECT_DOUBLE_EQ(cell->Rect().top(), name.top()) << cell->object.name.toStdString();
            EXPECT_DOUBLE_EQ(cell->Rect().height(), name.height()) << cell->object.name.toStdString();
        }
        EXPECT_DOUBLE_EQ(row[4]->Rect().top(), name.bottom()) << "the rule stays under its row";
        // Joining the wrapped lines with nothing between them gives the name back, which shows no
        // character was lost or repeated at the breaks.
        EXPECT_EQ(row[1]->lines.join(QString()), names.Value(line - 1, 0).toString())
            << "the lines hold the whole name, in order";
        EXPECT_EQ(row[1]->Text(), names.Value(line - 1, 0).toString());
        heights << name.height();
        top = name.bottom();
    }
    EXPECT_EQ(rows[1][1]->lines.size(), 2);
    EXPECT_EQ(rows[2][1]->lines.size(), 3);
    EXPECT_EQ(rows[3][1]->lines.size(), 1);
    EXPECT_DOUBLE_EQ(heights[2], 8.0) << "a short name keeps the template's height";
    // Each extra line adds more than 3 mm, so two lines exceed 11 mm and three lines exceed the
    // two-line row by another 3 mm.
    EXPECT_GT(heights[0], 8.0 + 3.0);
    EXPECT_GT(heights[1], heights[0] + 3.0);
    // The amounts stay in their cells, right-aligned, and the summary follows the last row.
    EXPECT_EQ(rows[1][2]->Text(), u"1.00"_s);
    EXPECT_EQ(rows[1][2]->object.hAlign, HAlign::Right);
    // The summary's top equals the bottom of row 3, which shows that grown rows push the following
    // band down.
    for (const RenderedItem& item : report.Pages()[0].items) {
        if (item.object.name == u"Total"_s) {
            EXPECT_DOUBLE_EQ(item.Rect().top(), top);
        }
    }

    // Without stretch the same rows keep the template's height and its text stays whole.
    report.SetTemplate(GrowingList(false));
    ASSERT_TRUE(report.PrepareReport());
    for (const QList<const RenderedItem*>& row : RowsOf(report.Pages()[0])) {
        for (const RenderedItem* cell : row.mid(0, 4))
            EXPECT_DOUBLE_EQ(cell->Rect().height(), 8.0);
    }
}

TEST(ReportStretch, GrownRowsMoveWholeToTheNextPageWithHeadersSumsAndPageNumbers) {
    const int count = 40;
    const ReportTable names = Names(count);
    Report report;
    report.SetTemplate(GrowingList(true));
    report.SetMainDataSet(&names);
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    const int pages = report.PageCount();
    // Forty rows, many of them wrapping, take at least four pages.
    ASSERT_GE(pages, 4);

    // The body runs from the margin to the footer: 10 to 100 mm.
    int expectedLine = 1;
    for (int p = 0; p < pages; ++p) {
        const RenderedPage& page = report.Pages()[p];
        EXPECT_EQ(FirstText(page, u"Title"_s), u"清单"_s) << "page " << p + 1;
        EXPECT_EQ(FirstText(page, u"Head"_s), u"名称 | 金额"_s) << "page " << p + 1;
        const QMap<int, QList<const RenderedItem*>> rows = RowsOf(page);
        ASSERT_FALSE(rows.isEmpty());
        // Each page starts its rows at 28 mm because the title and column header repeat. The
        // running sum starts again from zero on each page.
        double top = 28, pageSum = 0;
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            EXPECT_EQ(it.key(), expectedLine++) << "rows in order, each once";
            const QRectF name = it.value()[1]->Rect();
            EXPECT_DOUBLE_EQ(name.top(), top);
            EXPECT_LE(name.bottom(), 100.0 + 1e-6) << "row " << it.key() << " runs into the footer";
            // The running cell shows the sum before its own row, so the first rows of page 1 read
            // "0.00", "1.00" and "3.00".
            EXPECT_EQ(it.value()[3]->Text(), u"%1.00"_s.arg(pageSum, 0, 'f', 0))
                << "the running page sum of row " << it.key();
            pageSum += it.key();
            top = name.bottom();
        }
        // The next page's first row did not fit under this page's last.
        if (p + 1 < pages) {
            // If the next page's first row would have fitted under this page's last row, the page
            // was broken too early.
            const QList<const RenderedItem*> next = RowsOf(report.Pages()[p + 1]).first();
            EXPECT_GT(top + next[1]->Rect().height(), 100.0) << "page " << p + 1 << " broke early";
        }
        // Since Amount equals the line number, the footer's page sum is the sum of the line
        // numbers on that page.
        EXPECT_EQ(FirstText(page, u"PageSum"_s), u"本页 %1.00"_s.arg(pageSum, 0, 'f', 0));
        EXPECT_EQ(FirstText(page, u"PageNo"_s), u"第 %1 页 / 共 %2 页"_s.arg(p + 1).arg(pages));
        for (const RenderedItem& item : page.items) {
            if (item.object.name == u"PageNo"_s) {
                EXPECT_DOUBLE_EQ(item.Rect().bottom(), 110.0);
            }
        }
    }
    // Every line number from 1 to 40 was seen exactly once across the pages.
    EXPECT_EQ(expectedLine, count + 1);
    // 40·41/2 = 820.
    EXPECT_EQ(TextsOf(report, u"Total"_s), QStringList({u"共 40 条，合计 820.00"_s}));
}

struct WrapCase {
    QString text;
    double width; // mm, the box with 0.5 mm of padding on each side
    // The expected lines in order, with no trailing spaces.
    QStringList lines;
};

TEST(ReportStretch, WrapBreaksChineseAnywhereLatinAtSpacesAndLongWordsInside) {
    ReportObject o = Text(u"Memo1"_s, 0, 0, 0, 8, QString());
    o.wordWrap = true;
    // The metrics use the same font and the same pixels-per-millimetre scale as the engine's
    // layout.
    const QFontMetricsF metrics(ReportFont(o, kLayoutPxPerMm));
    // 10.5 pt Song: a Chinese character is 3.7 mm wide.
    const WrapCase cases[] = {
        {u"宁波港角信息咨询有限公司"_s, 20, {u"宁波港角信"_s, u"息咨询有限"_s, u"公司"_s}},
        {u"alpha beta gamma delta"_s, 25, {u"alpha beta"_s, u"gamma delta"_s}},
        {u"杭州 Mingyuan 贸易"_s, 20, {u"杭州"_s, u"Mingyuan"_s, u"贸易"_s}},
        {u"甲乙\n丙"_s, 80, {u"甲乙"_s, u"丙"_s}},
        {QString(), 20, {QString()}},
    };
    for (const WrapCase& c : cases) {
        o.text = c.text;
        o.rect.setWidth(c.width);
        EXPECT_EQ(WrapReportText(o), c.lines) << c.text.toStdString();
    }

    // A word wider than the box breaks inside the word, and no piece is wider than the box.
    o.text = u"Supercalifragilisticexpialidocious"_s;
    o.rect.setWidth(20);
    const QStringList pieces = WrapReportText(o);
    EXPECT_GE(pieces.size(), 2);
    EXPECT_EQ(pieces.join(QString()), o.text);
    for (const QString& piece : pieces)
        EXPECT_LE(metrics.horizontalAdvance(piece), 19 * kLayoutPxPerMm) << piece.toStdString();
}

// The breaks a full layout makes, line by line, as the engine made them for every text.
QStringList LaidOutLines(const ReportObject& o) {
    // Wraps at word boundaries and anywhere else when a word is too long. The width of each line
    // is the box minus the padding on both sides, in layout pixels. Each line's text is trimmed,
    // so spaces at a break are dropped, as in the engine's lines.
    QTextLayout layout(o.text, ReportFont(o, kLayoutPxPerMm));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth((o.rect.width() - 2 * o.padding) * kLayoutPxPerMm);
        lines << o.text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// A line that fits is kept whole without a layout: at every width about the text's own, just
// inside and just outside, the lines are the ones a full layout makes.
TEST(ReportStretch, LinesThatFitAreTheLayoutsLines) {
    ReportObject o = Text(u"Memo1"_s, 0, 0, 0, 8, QString());
    o.wordWrap = true;
    // With a padding of 1.5 mm, the box width below is the text's own advance plus 3 mm plus the
    // offset.
    o.padding = 1.5;
    const QFontMetricsF metrics(ReportFont(o, kLayoutPxPerMm));
    // The texts include trailing double spaces, full-width Latin letters and letters followed by
    // combining accents, where characters and glyphs differ.
    const QStringList texts = {u"宁波港角信息咨询有限公司"_s,
                               u"alpha beta gamma"_s,
                               u"杭州 Mingyuan 贸易  "_s,
                               u"客户0042"_s,
                               u"W"_s,
                               u"Ａｂｃ全角"_s,
                               u"a\u0301e\u0301 naïve"_s};
    for (const QString& text : texts) {
        o.text = text;
        const double advance = metrics.horizontalAdvance(text) / kLayoutPxPerMm;
        // The offsets run from 4 px too narrow to 40 px wider than the text, so both the wrapping
        // path and the fits-whole path must agree with the full layout.
        for (const double px : {-4.0, -1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5, 4.0, 40.0}) {
            o.rect.setWidth(advance + 2 * o.padding + px / kLayoutPxPerMm);
            EXPECT_EQ(WrapReportText(o), LaidOutLines(o)) << text.toStdString() << " at " << px;
        }
    }
}

// ---- variables and errors --------------------------------------------------------------

TEST(ReportVariables, AskedOncePerNameAtEachPreparation) {
    ReportTemplate t = SmallPage();
    // MoneyCN appears twice in one object and every row prints it. Name and Amount are fields of
    // the main set and must not reach the callback.
    t.bands = {Band(BandKind::MasterData, 8,
                    {Text(u"Memo1"_s, 0, 0, 80, 8, u"[Name] [MoneyCN] [MoneyCN]"_s),
                     Text(u"Memo2"_s, 0, 0, 80, 8, u"[Amount] [Rate]"_s, u"0.00"_s)})};
    const ReportTable rows = Amounts(3);
    QStringList asked;
    int preparation = 0;
    Report report;
    report.SetTemplate(t);
    report.SetMainDataSet(&rows);
    // The value is returned through the reference. A name the callback leaves alone keeps its
    // value unanswered.
    report.SetVariableCallback([&](const QString& name, QVariant& value) {
        asked << name;
        if (name == u"MoneyCN"_s) value = u"第%1次"_s.arg(preparation);
        if (name == u"Rate"_s) value = 0.5;
    });
    // The lambda captures preparation by reference, so it reads the value current when the engine
    // calls it, not the value at the time it was installed.
    preparation = 1;
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    // Three rows and two uses of MoneyCN still produce one question per name. The answers are held
    // for the whole preparation.
    EXPECT_EQ(asked, QStringList({u"MoneyCN"_s, u"Rate"_s})) << "fields are not asked; each variable once";
    EXPECT_EQ(FirstText(report.Pages()[0], u"Memo1"_s), u"第1行 第1次 第1次"_s);
    // Rate is 0.5 and takes the object's "0.00" format as 0.50, like the field Amount.
    EXPECT_EQ(FirstText(report.Pages()[0], u"Memo2"_s), u"1.00 0.50"_s);

    preparation = 2;
    ASSERT_TRUE(report.PrepareReport());
    // The two new questions bring the count to four, and the new answer replaces the one held from
    // the first run.
    EXPECT_EQ(asked.size(), 4) << "a new preparation asks again";
    EXPECT_EQ(FirstText(report.Pages()[0], u"Memo1"_s), u"第1行 第2次 第2次"_s);
}

// What the program gives every report (the agency's details) answers the names a report's own
// callback leaves unanswered, and a picture written "[Name]" is the picture a variable holds.
TEST(ReportVariables, SharedVariablesAnswerWhatTheReportLeavesAndPicturesComeFromAVariable) {
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
    // seal is captured by reference below, so clearing it later changes what the shared callback
    // gives.
    QByteArray seal = png;
    int sharedAsked = 0;
    // Registered as a free function rather than on the Report. The report reaches these names
    // without being given them, and the names are reset to empty at the end of the test.
    SetSharedVariables({u"AgencyName"_s, u"AgencySeal"_s}, [&](const QString& name, QVariant& value) {
        ++sharedAsked;
        // The comparison ignores case because the template writes the name as [agencyname].
        if (name.compare(u"AgencyName"_s, Qt::CaseInsensitive) == 0) value = u"安居房产"_s;
        if (name.compare(u"AgencySeal"_s, Qt::CaseInsensitive) == 0) value = seal;
    });

    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = u"Seal"_s;
    picture.rect = QRectF(100, 0, 20, 10);
    // A picture file written in brackets is taken as a variable name, and the variable's bytes are
    // the picture.
    picture.pictureFile = u"[AgencySeal]"_s;
    ReportTemplate t = SmallPage();
    t.bands = {Band(BandKind::ReportTitle, 10,
                    {Text(u"Memo1"_s, 0, 0, 80, 8, u"[agencyname]：[MoneyCN]"_s), picture})};
    Report report;
    report.SetTemplate(t);
    report.SetVariableCallback([](const QString& name, QVariant& value) {
        if (name == u"MoneyCN"_s) value = u"壹元整"_s;
    });
    report.SetVariableNames({u"MoneyCN"_s});
    // The report's own names come first, followed by the shared ones.
    EXPECT_EQ(report.VariableNames(), QStringList({u"MoneyCN"_s, u"AgencyName"_s, u"AgencySeal"_s}));
    const auto drawn = [&report]() -> QImage {
        for (const RenderedItem& item : report.Pages().value(0).items)
            if (item.Kind() == ObjectKind::Picture) return item.image;
        return {};
    };

    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    EXPECT_EQ(FirstText(report.Pages()[0], u"Memo1"_s), u"安居房产：壹元整"_s);
    // Only AgencyName and AgencySeal reach the shared callback, once each. MoneyCN is answered by
    // the report's callback.
    EXPECT_EQ(sharedAsked, 2) << "the report's own variable is not asked of the shared ones";
    EXPECT_EQ(drawn().size(), QSize(40, 20));
    // The bytes are decoded as the PNG they are, at its own 40 × 20 size.
    EXPECT_EQ(drawn().pixelColor(5, 5), QColor(Qt::red));

    // The report's own answer comes first; a variable without a picture draws nothing.
    report.SetVariableCallback([](const QString& name, QVariant& value) {
        if (name == u"MoneyCN"_s) value = u"贰元整"_s;
        // The report's callback now answers AgencyName itself, and the output shows its answer
        // wins over the shared one.
        if (name.compare(u"AgencyName"_s, Qt::CaseInsensitive) == 0) value = u"本报表自己的名称"_s;
    });
    // Empty bytes from the shared variable give a null image, and preparation still succeeds.
    seal.clear();
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    EXPECT_EQ(FirstText(report.Pages()[0], u"Memo1"_s), u"本报表自己的名称：贰元整"_s);
    EXPECT_TRUE(drawn().isNull());

    // Without the shared variables a picture of an unknown name draws nothing, and a text naming
    // one fails as any unknown name does.
    SetSharedVariables({}, {});
    // Clearing the shared variables removes their names from the list.
    EXPECT_EQ(report.VariableNames(), QStringList{u"MoneyCN"_s});
    report.SetVariableCallback([](const QString& name, QVariant& value) {
        if (name == u"MoneyCN"_s) value = u"贰元整"_s;
    });
    EXPECT_FALSE(report.PrepareReport());
    // The message gives the name as the template wrote it, in lower case.
    EXPECT_EQ(report.LastError(), u"报表对象 Memo1 引用了不存在的字段 agencyname"_s);
    t.bands[0].objects[0].text = u"[MoneyCN]"_s;
    report.SetTemplate(t);
    // The picture still names [AgencySeal]. It now draws nothing, yet preparation succeeds.
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    EXPECT_TRUE(drawn().isNull());
}

TEST(ReportVariables, UnknownNamesFailPreparationWithTheEnginesMessage) {
    const ReportTable rows = Amounts(1);
    ReportTable bill({u"BillSum"_s});
    // Each message names the object and the name as written. A dotted name whose set exists
    // reports a missing field, while an unknown set reports a missing data set. A parse error is
    // wrapped with the object's name.
    const std::pair<QString, QString> cases[] = {
        {u"[BillFoo]"_s, u"报表对象 Memo3 引用了不存在的字段 BillFoo"_s},
        {u"[ADOQuery1.BillFoo]"_s, u"报表对象 Memo3 引用了不存在的字段 ADOQuery1.BillFoo"_s},
        {u"[Nowhere.BillSum]"_s, u"报表对象 Memo3 引用了不存在的数据集 Nowhere"_s},
        {u"[SUM(BillFoo)]"_s, u"报表对象 Memo3 引用了不存在的字段 BillFoo"_s},
        {u"合计 [Amount"_s, u"报表对象 Memo3 的文字有误：缺少与 [ 配对的 ]"_s},
    };
    for (const auto& [text, message] : cases) {
        ReportTemplate t = SmallPage();
        // The object sits in a band that prints nothing: the check does not depend on data.
        t.bands = {Band(BandKind::DetailData, 8, {Text(u"Memo3"_s, 0, 0, 80, 8, text)}, u"ADOQuery1"_s)};
        Report report;
        report.SetTemplate(t);
        report.SetMainDataSet(&rows);
        report.SetDataSet(u"ADOQuery1"_s, &bill);
        // A callback that answers nothing, so unknown names stay unknown.
        report.SetVariableCallback([](const QString&, QVariant&) {});
        EXPECT_FALSE(report.PrepareReport()) << text.toStdString();
        EXPECT_EQ(report.LastError(), message);
        // A failed preparation leaves no pages, and PDF export then returns false.
        EXPECT_EQ(report.PageCount(), 0);
        EXPECT_FALSE(report.ExportPdf(QDir::temp().filePath(u"never.pdf"_s)));
    }

    ReportTemplate t = SmallPage();
    t.bands = {Band(BandKind::DetailData, 8, {}, u"Missing"_s)};
    Report report;
    report.SetTemplate(t);
    EXPECT_FALSE(report.PrepareReport());
    // A band's own data set is checked too, and the band is named by its kind.
    EXPECT_EQ(report.LastError(), u"报表区域 DetailData 引用了不存在的数据集 Missing"_s);
}

TEST(ReportVariables, NoDataSetsAtAllIsNoCrash) {
    ReportTemplate t = SmallPage();
    // No data set is given. COUNT gives 0, and the master band prints no rows, so LINE# never
    // appears. DATE takes the day given to SetToday, written yyyy-MM-dd.
    t.bands = {Band(BandKind::ReportTitle, 8, {Text(u"Memo1"_s, 0, 0, 80, 8, u"[COUNT] [DATE]"_s)}),
               Band(BandKind::MasterData, 8, {Text(u"Memo2"_s, 0, 0, 80, 8, u"[LINE#]"_s)})};
    Report report;
    report.SetTemplate(t);
    report.SetToday(QDate(2024, 5, 31));
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.TextDump(), u"== page 1 of 1 ==\n0 2024-05-31\n"_s);
}

// ---- template files --------------------------------------------------------------------

// Every attribute away from its default, every kind of object and band.
ReportTemplate EverythingTemplate() {
    ReportTemplate t;
    // The title, the multi-line text with leading spaces, the XML special characters and the
    // trailing full-width space all have to survive writing and reading back unchanged.
    t.title = u"测试 <全部> & \"属性\""_s;
    t.page.size = u"Custom"_s;
    t.page.width = 241.3;
    t.page.height = 139.7;
    t.page.landscape = true;
    t.page.marginLeft = 7.5;
    t.page.marginTop = 0;
    t.page.marginRight = 12.25;
    t.page.marginBottom = 3;
    ReportObject text = Text(u"Memo1"_s, 1.1, 2.2, 33.3, 4.4, u"第一行\n  第二行 <a&b> [BillSum]　"_s,
                             u"#,##0.00"_s, HAlign::Right);
    text.fontFamily = HeiFontFamily();
    text.fontSize = 12.5;
    text.bold = text.italic = text.wordWrap = true;
    text.shrinkToFit = false;
    text.color = QColor(0x12, 0x34, 0x56);
    text.vAlign = VAlign::Bottom;
    text.padding = 0;
    text.frame = FrameLeft | FrameBottom;
    text.lineWidth = 0.35;
    text.lineColor = QColor(200, 0, 0, 128);
    text.fill = QColor(0xee, 0xee, 0xee);
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.name = u"Line1"_s;
    line.rect = QRectF(0, 5, 100, 0);
    line.lineWidth = 0.5;
    line.lineColor = Qt::blue;
    // The rectangle copies the line and so keeps its 0.5 mm width and blue colour.
    ReportObject rect = line;
    rect.kind = ObjectKind::Rect;
    rect.name = u"Shape1"_s;
    rect.rect = QRectF(1, 1, 20, 10);
    rect.fill = Qt::yellow;
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = u"Picture1"_s;
    picture.rect = QRectF(2, 2, 10, 10);
    picture.pictureFile = u"logo.png"_s;
    picture.keepAspect = false;
    ReportObject embedded = picture;
    embedded.name = u"Picture2"_s;
    embedded.pictureFile.clear();
    // The length is given, so the zero byte inside the literal is kept in the data.
    embedded.pictureData = QByteArray("\x89PNG fake bytes\x00\x01", 17);
    ReportBand header = Band(BandKind::PageHeader, 12.5, {text, line});
    header.everyPage = false;
    header.onFirstPage = false;
    ReportBand columns = Band(BandKind::DataHeader, 6, {rect});
    columns.repeatOnNewPage = false;
    columns.stretch = true;
    t.bands = {Band(BandKind::ReportTitle, 20, {picture, embedded}),
               header,
               columns,
               Band(BandKind::MasterData, 7, {}),
               Band(BandKind::DetailData, 7, {}, u"ADOQuery1"_s),
               Band(BandKind::DataFooter, 7, {}),
               Band(BandKind::ReportSummary, 7, {}),
               Band(BandKind::PageFooter, 7, {})};
    return t;
}

TEST(ReportFile, WritesAndReadsBackEveryProperty) {
    const ReportTemplate t = EverythingTemplate();
    // Written out, read back, compared for equality, then written again. The second text must
    // match the first byte for byte.
    const QByteArray xml = TemplateToXml(t);
    ReportTemplate back;
    QString error;
    ASSERT_TRUE(ParseTemplate(xml, &back, &error)) << error.toStdString();
    EXPECT_TRUE(back == t);
    EXPECT_EQ(TemplateToXml(back), xml);
    // Defaults are left out, so a plain object stays short.
    ReportTemplate plain;
    plain.bands = {Band(BandKind::MasterData, 7, {Text(u"Memo1"_s, 0, 0, 10, 5, u"[BillSum]"_s)})};
    // Attributes left at their defaults are omitted, so a plain text element carries only its
    // name, its box and its content.
    EXPECT_TRUE(
        TemplateToXml(plain).contains(R"(<text name="Memo1" x="0" y="0" w="10" h="5">[BillSum]</text>)"));
}

TEST(ReportFile, RefusesWhatItDoesNotKnowAndNamesTheLine) {
    // Each message starts with the line number where the problem lies. For the unclosed element,
    // only the line prefix is compared.
    const std::pair<const char*, QString> cases[] = {
        {"<report version=\"1\">\n<band kind=\"MasterData\" name=\"B\" height=\"7\">\n"
         "<text name=\"M\" x=\"0\" y=\"0\" w=\"1\" h=\"1\" colour=\"red\"/>\n</band>\n</report>",
         u"第 3 行：元素 <text> 不认识属性 colour"_s},
        {"<report>\n<band kind=\"Middle\" name=\"B\" height=\"7\"/>\n</report>",
         u"第 2 行：不认识的区域类型 \"Middle\""_s},
        {"<report>\n<band kind=\"MasterData\" name=\"B\" height=\"seven\"/>\n</report>",
         u"第 2 行：属性 height 的值 \"seven\" 不是数字"_s},
        {"<report>\n<page size=\"A4\"/>\n<table/>\n</report>", u"第 3 行：<report> 中不应有元素 <table>"_s},
        {"<report version=\"2\"/>", u"第 1 行：模板格式版本 2 高于本程序支持的版本 1"_s},
        {"<bill/>", u"第 1 行：根元素应为 <report>"_s},
        {"<report>\n<band kind=\"MasterData\" name=\"B\" height=\"7\">\n<text name=\"M\">unclosed",
         u"第 3 行："_s},
    };
    for (const auto& [xml, message] : cases) {
        ReportTemplate out;
        // The marker title checks that a failed parse leaves the output template untouched.
        out.title = u"untouched"_s;
        QString error;
        EXPECT_FALSE(ParseTemplate(QByteArray(xml), &out, &error)) << xml;
        EXPECT_TRUE(error.startsWith(message)) << error.toStdString();
        EXPECT_EQ(out.title, u"untouched"_s);
    }
}

TEST(ReportFile, MissingOrBrokenFileKeepsThePreviousTemplate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ReportTemplate good = SmallPage();
    good.bands = {Band(BandKind::ReportTitle, 10, {Text(u"Memo1"_s, 0, 0, 80, 10, u"原来的模板"_s)})};
    const QString goodPath = dir.filePath(u"Good.frf"_s);
    // Written with a null error pointer, so only the returned bool is checked.
    ASSERT_TRUE(WriteTemplateFile(goodPath, good, nullptr));

    Report report;
    ASSERT_TRUE(report.LoadFromFile(goodPath));
    EXPECT_EQ(report.FileName(), goodPath);

    // The folder does not exist, so the file cannot be found.
    const QString missing = dir.filePath(u"Frf/Nothing.frf"_s);
    EXPECT_FALSE(report.LoadFromFile(missing));
    // FailedFile holds the path that failed, while FileName and the template keep the last good
    // load.
    EXPECT_EQ(report.FailedFile(), missing);
    EXPECT_EQ(report.LastError(), u"报表模板文件 %1 不存在"_s.arg(missing));
    EXPECT_TRUE(report.Template() == good);
    EXPECT_EQ(report.FileName(), goodPath);

    const QString broken = dir.filePath(u"Broken.frf"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<report>\n<band kind=\"MasterData\"");
    file.close();
    EXPECT_FALSE(report.LoadFromFile(broken));
    EXPECT_TRUE(report.LastError().startsWith(u"报表模板文件 %1 格式错误，第 2 行"_s.arg(broken)))
        << report.LastError().toStdString();
    EXPECT_TRUE(report.Template() == good);

    // The report still prepares from the template loaded earlier.
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.TextDump(), u"== page 1 of 1 ==\n原来的模板\n"_s);
}

TEST(ReportFile, PicturesComeFromBesideTheTemplateOrFromTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"img"_s)));
    ASSERT_TRUE(logo.save(dir.filePath(u"img/logo.png"_s)));
    QByteArray bytes;
    {
        QFile f(dir.filePath(u"img/logo.png"_s));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    ReportObject fromFile;
    fromFile.kind = ObjectKind::Picture;
    fromFile.name = u"Picture1"_s;
    fromFile.rect = QRectF(0, 0, 20, 10);
    // A relative path, resolved beside the template file written below.
    fromFile.pictureFile = u"img/logo.png"_s;
    ReportObject embedded = fromFile;
    embedded.name = u"Picture2"_s;
    embedded.pictureFile.clear();
    embedded.pictureData = bytes;
    ReportObject missing = fromFile;
    missing.name = u"Picture3"_s;
    missing.pictureFile = u"img/none.png"_s;
    ReportTemplate t = SmallPage();
    t.bands = {Band(BandKind::ReportTitle, 10, {fromFile, embedded, missing})};
    ASSERT_TRUE(WriteTemplateFile(dir.filePath(u"Pictures.frf"_s), t, nullptr));

    Report report;
    ASSERT_TRUE(report.LoadFromFile(dir.filePath(u"Pictures.frf"_s)));
    ASSERT_TRUE(report.PrepareReport());
    const QList<RenderedItem>& items = report.Pages()[0].items;
    // All three pictures yield items. The missing file gives a null image without failing the
    // preparation.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].image.size(), QSize(40, 20));
    EXPECT_EQ(items[1].image.size(), QSize(40, 20));
    EXPECT_TRUE(items[2].image.isNull()) << "a missing picture prints nothing and stops nothing";

    // Drawn with its aspect kept, in the middle of its box.
    const QImage page = report.PageImage(0, 254); // 10 px per mm
    EXPECT_EQ(page.pixelColor(100 + 100, 100 + 50), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(100 + 5, 100 + 50), QColor(Qt::red));
}

} // namespace
