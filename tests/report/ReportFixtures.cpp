/*
 * Builds the in-memory tables and variables that the shipped report templates read in tests, and
 * binds a loaded template to them by file name. BillList and MoneyList generate list queries whose
 * values cycle through small fixed pools by row index, so any row's contents follow from its
 * index. The constructor fills the other tables with a few hand-written rows whose totals add up.
 * It also registers the agency details as shared variables through a callback that reads the
 * agency member, and the destructor unregisters it. Bind loads the template, then attaches data
 * sets and a variable callback chosen by the template's name, many of them pointing at this
 * object's members, so the fixture must stay alive while bound reports are prepared.
 */
#include "ReportFixtures.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tev::testing {

// Rooted at the compile-time TEV_SOURCE_DIR macro, not at the working directory.
QString FrfDir() {
    return QStringLiteral(TEV_SOURCE_DIR) + u"/resources/Frf"_s;
}
// No check that the file exists; a wrong name shows up as a failed LoadFromFile in Bind.
QString FrfPath(const QString& name) {
    return FrfDir() + u'/' + name;
}

namespace {

// Pools that the generators index with i % size, so row contents repeat with each pool's length:
// seven customers, three kMen entries, four reasons, three states and three accounts.
const QStringList kCustomers = {
    u"杭州明远贸易有限公司"_s,     u"李国华"_s, u"上海户外用品商行"_s, u"王建军"_s,
    u"宁波港角信息咨询有限公司"_s, u"陈晓梅"_s, u"苏州新天地置业"_s};
const QStringList kMen = {u"张晓燕"_s, u"王芳"_s, u"刘洋"_s};
const QStringList kReasons = {u"房屋租赁"_s, u"二手房买卖"_s, u"中介服务费"_s, u"装修介绍"_s};
const QStringList kStates = {u"已签合同"_s, u"洽谈中"_s, u"已完成"_s};
const QStringList kAccounts = {u"现金"_s, u"工商银行基本户"_s, u"支付宝"_s};

// The day of the month cycles through 1 to 28 and is zero-padded to two digits, so every i gives a
// valid day; i = 30 gives 1 + 30 % 28 = 3, written as 03.
QString Day(int i) {
    return u"2024-05-%1"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0'));
}

} // namespace

std::unique_ptr<ReportTable> BillList(int rows) {
    auto t = std::make_unique<ReportTable>(QStringList{
        u"BillIndex"_s, u"BillCreateTime"_s, u"BillSerial"_s, u"BillKind"_s, u"BillUser"_s, u"BillSum"_s,
        u"BillGet"_s, u"BillOwe"_s, u"BillMan"_s, u"BillReason"_s, u"BillState"_s, u"BillRemark"_s});
    for (int i = 0; i < rows; ++i) {
        const bool purchase = i % 5 == 4;
        const double sum = (purchase ? -1 : 1) * (1000.0 + 37.5 * i);
        // i % 3 picks fully paid, unpaid or half paid; i = 2 gives sum 1075 and got 537.5, so the
        // owed column (sum - got) is 537.5.
        const double got = i % 3 == 0 ? sum : (i % 3 == 1 ? 0.0 : sum / 2);
        // Serials add 100 to i and pad to six digits, so i = 50 gives XS000150, the text the
        // preview test searches for. Every fourth bill gets a remark; the rest get an empty
        // string.
        t->AddRow({i + 2, Day(i),
                   u"%1%2"_s.arg(purchase ? u"CG"_s : u"XS"_s).arg(100 + i, 6, 10, QLatin1Char('0')),
                   purchase ? u"采购开单"_s : u"销售开单"_s, kCustomers[i % kCustomers.size()], sum, got,
                   sum - got, kMen[i % kMen.size()], kReasons[i % kReasons.size()],
                   kStates[i % kStates.size()], i % 4 == 0 ? u"客户要求开具发票"_s : QString()});
    }
    return t;
}

// Voucher values also come from i. Every fourth voucher (i % 4 == 3) is a payment: its amount goes
// to the out column and is negated in the sum, while the others put it in the in column. Example i
// = 3: amount 200 + 12.25 * 3 = 236.75, in 0, out 236.75, sum -236.75, serial FK000303.
std::unique_ptr<ReportTable> MoneyList(int rows) {
    auto t = std::make_unique<ReportTable>(
        QStringList{u"MoneyIndex"_s, u"MoneyCreateTime"_s, u"MoneySerial"_s, u"AccountName"_s, u"MoneyUser"_s,
                    u"MoneyIn"_s, u"MoneyOut"_s, u"MoneySum"_s, u"MoneyMan"_s, u"MoneyReason"_s,
                    u"MoneyType"_s, u"MoneyToken"_s, u"MoneyRemark"_s});
    for (int i = 0; i < rows; ++i) {
        const bool out = i % 4 == 3;
        const double amount = 200.0 + 12.25 * i;
        t->AddRow({i + 2, Day(i),
                   u"%1%2"_s.arg(out ? u"FK"_s : u"SK"_s).arg(300 + i, 6, 10, QLatin1Char('0')),
                   kAccounts[i % kAccounts.size()], kCustomers[i % kCustomers.size()], out ? 0.0 : amount,
                   out ? amount : 0.0, out ? -amount : amount, kMen[i % kMen.size()],
                   kReasons[i % kReasons.size()], out ? u"办公费用"_s : u"佣金收入"_s,
                   i % 2 ? u"收据"_s : u"发票"_s, i % 5 == 0 ? u"分期付款第一笔"_s : QString()});
    }
    return t;
}

// Each ReportTable gets its column names in the initializer list, and the two generated lists get
// 100 rows each; the other tables get their rows in the body.
ReportFixtures::ReportFixtures()
    : billVouchers({u"MoneyIndex"_s, u"MoneyCreateTime"_s, u"MoneySerial"_s, u"AccountName"_s, u"MoneyIn"_s,
                    u"MoneyOut"_s, u"MoneySum"_s}),
      billRow({u"BillIndex"_s, u"BillCreateTime"_s, u"BillSerial"_s, u"BillKind"_s, u"BillUser"_s,
               u"BillSum"_s, u"BillGet"_s, u"BillOwe"_s, u"BillMan"_s, u"BillReason"_s, u"BillState"_s,
               u"BillRemark"_s}),
      bigFont({u"BigFontValue"_s}),
      voucher({u"MSum"_s, u"MoneyKindText"_s, u"AccountName"_s, u"MoneyIndex"_s, u"MoneyAccount"_s,
               u"MoneyBill"_s, u"MoneyCreateTime"_s, u"MoneyRecordTime"_s, u"MoneyUser"_s, u"MoneyReason"_s,
               u"MoneyIn"_s, u"MoneyOut"_s, u"MoneySum"_s, u"MoneyType"_s, u"MoneyToken"_s, u"MoneyRemark"_s,
               u"MoneySerial"_s, u"MoneyMan"_s}),
      billList(BillList(100)), moneyList(MoneyList(100)),
      customerMonth({u"ReportEnable"_s, u"ReportGrid1"_s, u"ReportGrid2"_s, u"ReportGrid3"_s,
                     u"ReportGrid4"_s, u"ReportGrid5"_s, u"ReportGrid6"_s, u"ReportGrid7"_s, u"ReportGrid8"_s,
                     u"ReportGrid9"_s}),
      accountMonth({u"ReportEnable"_s, u"ReportGrid1"_s, u"ReportGrid2"_s, u"ReportGrid3"_s, u"ReportGrid4"_s,
                    u"ReportGrid5"_s, u"ReportGrid6"_s, u"ReportGrid7"_s, u"ReportGrid8"_s,
                    u"ReportGrid9"_s}),
      period({u"ListIndex"_s, u"ListValue"_s}), title({u"ListIndex"_s, u"ListValue"_s}),
      aging({u"CustomerIndex"_s, u"CustomerName"_s, u"AgingBand1"_s, u"AgingBand2"_s, u"AgingBand3"_s,
             u"AgingBand4"_s, u"AgingUnallocated"_s, u"AgingTotal"_s, u"AgingOldest"_s}),
      statement({u"LineDate"_s, u"LineKind"_s, u"LineSerial"_s, u"LineSummary"_s, u"LineIncrease"_s,
                 u"LineDecrease"_s, u"LineBalance"_s}) {
    // AgencySeal holds an empty QByteArray, so the seal variable exists but carries no image data.
    agency = {{u"AgencyName"_s, u"杭州安居房产经纪有限公司"_s},
              {u"AgencyAddress"_s, u"杭州市西湖区文三路90号"_s},
              {u"AgencyPhone"_s, u"0571-88886666"_s},
              {u"AgencyBank"_s, u"工商银行文三路支行"_s},
              {u"AgencyAccount"_s, u"1202021109900012345"_s},
              {u"AgencyHeading"_s, u"杭州安居房产经纪有限公司　电话：0571-88886666"_s},
              {u"AgencySeal"_s, QByteArray()}};
    // The callback captures this and reads agency at lookup time, so changes to agency after
    // construction are seen. Names are matched ignoring case, and a name with no match leaves
    // value as the caller passed it.
    SetSharedVariables({u"AgencyName"_s, u"AgencyAddress"_s, u"AgencyPhone"_s, u"AgencyBank"_s,
                        u"AgencyAccount"_s, u"AgencyHeading"_s, u"AgencySeal"_s},
                       [this](const QString& name, QVariant& value) {
                           for (auto it = agency.cbegin(); it != agency.cend(); ++it)
                               if (it.key().compare(name, Qt::CaseInsensitive) == 0) value = it.value();
                       });
    // The in amounts, 300 and 200, add up to the 500 got on the single bill in billRow.
    billVouchers.AddRow({21, u"2024-05-03"_s, u"SK000031"_s, u"工商银行基本户"_s, 300.0, 0.0, 300.0});
    billVouchers.AddRow({24, u"2024-05-10"_s, u"SK000034"_s, u"现金"_s, 200.0, 0.0, 200.0});
    // One sales bill whose owed 500 equals sum 1000 minus got 500.
    billRow.AddRow({12, u"2024-05-03"_s, u"XS000125"_s, u"销售开单"_s, u"杭州明远贸易有限公司"_s, 1000.0,
                    500.0, 500.0, u"张晓燕"_s, u"房屋租赁"_s, u"已签合同"_s,
                    u"客户要求分两次付款，余款于月底前结清。"_s});
    // A single cell holding the header's capitals text, read from the char16_t array with
    // fromUtf16.
    bigFont.AddRow({QString::fromUtf16(kCapitals1000)});
    // An expense voucher with in 0, out 80.5 and sum -80.5, the same sign rule MoneyList uses; its
    // MSum column carries the positive 80.5.
    voucher.AddRow({80.5, u"支出"_s, u"现金"_s, 33, 2, 0, u"2024-05-06"_s, u"2024-05-06"_s,
                    u"上海户外用品商行"_s, u"中介服务费"_s, 0.0, 80.5, -80.5, u"办公费用"_s, u"收据"_s,
                    u"代付看房交通费"_s, u"FK000018"_s, u"王芳"_s});

    // Per-customer amounts kept as strings; each row becomes ReportEnable true, the name, then
    // five amounts. The totals row below holds the column sums, e.g. 0 + 300 + 0 + 2680 + 0 = 2980
    // and 3200.5 + 100 + 1500 + 0 - 150.5 = 4650.
    const QList<QStringList> customers = {
        {u"杭州明远贸易有限公司"_s, u"0"_s, u"12500"_s, u"8000"_s, u"3200.5"_s, u"7700.5"_s},
        {u"李国华"_s, u"300"_s, u"500"_s, u"200"_s, u"100"_s, u"100"_s},
        {u"上海户外用品商行"_s, u"0"_s, u"0"_s, u"0"_s, u"1500"_s, u"1500"_s},
        {u"宁波港角信息咨询有限公司"_s, u"2680"_s, u"15800.75"_s, u"9000"_s, u"0"_s, u"4120.75"_s},
        {u"杭州市西湖区文三路数码港房产中介服务有限公司"_s, u"0"_s, u"600"_s, u"0"_s, u"-150.5"_s,
         u"449.5"_s},
    };
    for (const QStringList& c : customers)
        customerMonth.AddRow({true, c[0], c[1], c[2], c[3], c[4], c[5]});
    customerMonth.AddRow({true, u"总合计"_s, u"2980"_s, u"29400.75"_s, u"17200"_s, u"4650"_s, u"13870.75"_s});

    // For each account, the fourth amount is the second minus the third and the fifth is the first
    // plus the fourth, e.g. 300 - 120 = 180 and 1050 + 180 = 1230. The totals row sums each
    // column.
    const QList<QStringList> accounts = {
        {u"现金"_s, u"1050"_s, u"300"_s, u"120"_s, u"180"_s, u"1230"_s},
        {u"工商银行基本户"_s, u"58000"_s, u"26500.5"_s, u"12000"_s, u"14500.5"_s, u"72500.5"_s},
        {u"支付宝"_s, u"0"_s, u"800"_s, u"0"_s, u"800"_s, u"800"_s},
    };
    for (const QStringList& a : accounts)
        accountMonth.AddRow({true, a[0], a[1], a[2], a[3], a[4], a[5]});
    accountMonth.AddRow(
        {true, u"总合计"_s, u"59050"_s, u"27600.5"_s, u"12120"_s, u"15480.5"_s, u"74530.5"_s});

    // AgingTotal is the sum of the four bands and the unallocated column: 12500 + 3200.5 = 15700.5
    // here, 600 + 1500 = 2100 in the next row, and the third row is all unallocated (350).
    aging.AddRow({5, u"杭州明远贸易有限公司"_s, 12500.0, 3200.5, 0.0, 0.0, 0.0, 15700.5, u"2024-3-28"_s});
    aging.AddRow({8, u"杭州市西湖区文三路数码港房产中介服务有限公司"_s, 0.0, 0.0, 600.0, 1500.0, 0.0, 2100.0,
                  u"期初欠款"_s});
    aging.AddRow({9, u"李国华"_s, 0.0, 0.0, 0.0, 0.0, 350.0, 350.0, QString()});
    agingVariables = {
        {u"AgingTitle"_s, u"应收账款账龄"_s},
        {u"AgingCoverage"_s, u"截止日：2024-5-31；业务员：全部"_s},
        {u"AgingRule"_s, u"账龄按开单日期计：收付款先冲其关联开单，余额冲最早的未结开单，期初欠款算最早；"
                         u"截止日后的单据不计；无单可冲的列未分配。"_s},
        {u"AgingSplit"_s, u"列出截止日欠款为正（客户欠我方）的客户；欠款为负的客户列在应付账款账龄中。"_s},
        {u"AgingCaption1"_s, u"0-30天"_s},
        {u"AgingCaption2"_s, u"31-60天"_s},
        {u"AgingCaption3"_s, u"61-90天"_s},
        {u"AgingCaption4"_s, u"90天以上"_s}};
    // Running balance: opening 3200.5, plus the 12500 increase gives 15700.5, minus the 8000
    // decrease gives 7700.5. Empty QVariant cells fill the columns a line does not use.
    statement.AddRow({u"2024-5-1"_s, u"期初余额"_s, QVariant(), QVariant(), QVariant(), QVariant(), 3200.5});
    statement.AddRow({u"2024-5-3"_s, u"销售开单"_s, u"XS000125"_s,
                      u"房屋租赁；客户要求分两次付款，余款于月底前结清。"_s, 12500.0, QVariant(), 15700.5});
    statement.AddRow({u"2024-5-10"_s, u"收款"_s, u"SK000034"_s, u"中介服务费"_s, QVariant(), 8000.0, 7700.5});
    // Starting from a copy of agingVariables lets the Statement callback also answer every aging
    // name. The inserted totals match the lines above: opening 3200.5, closing 7700.5, all of it
    // in the first band.
    statementVariables = agingVariables;
    for (const auto& [name, value] : std::initializer_list<std::pair<QString, QVariant>>{
             {u"StatementCustomer"_s, u"杭州明远贸易有限公司"_s},
             {u"StatementContact"_s, u"王建国"_s},
             {u"StatementPhone"_s, u"0571-85551234　13900001234"_s},
             {u"StatementAddress"_s, u"杭州市拱墅区湖墅南路100号"_s},
             {u"StatementPeriod"_s, u"2024-5-1至2024-5-31"_s},
             {u"StatementOpening"_s, 3200.5},
             {u"StatementIncreases"_s, 12500.0},
             {u"StatementDecreases"_s, 8000.0},
             {u"StatementClosing"_s, 7700.5},
             {u"StatementWords"_s, u"截至2024年5月31日，贵方尚欠我方人民币柒仟柒佰元伍角（¥7,700.50）。"_s},
             {u"StatementAgingTitle"_s, u"期末欠款账龄（贵方所欠，按开单日期）"_s},
             {u"StatementBand1"_s, 7700.5},
             {u"StatementBand2"_s, 0.0},
             {u"StatementBand3"_s, 0.0},
             {u"StatementBand4"_s, 0.0},
             {u"StatementUnallocated"_s, 0.0},
             {u"StatementAgingTotal"_s, 7700.5}})
        statementVariables.insert(name, value);

    // One-row side tables for the month reports: period is bound to both of them, title only to
    // the customer one.
    period.AddRow({1, u"2024年5月份"_s});
    title.AddRow({2, u"各客户应收款"_s});
}

// Clears the shared names and callback so the lambda that captured this does not stay registered
// after the fixture is destroyed.
ReportFixtures::~ReportFixtures() {
    SetSharedVariables({}, {});
}

// LoadFromFile's result is kept but not acted on: the date and bindings are applied either way,
// and the result is returned last. Templates are matched by exact name, except the two list
// reports, which are matched by prefix; any other name gets only the fixed date.
bool ReportFixtures::Bind(Report& report, const QString& name) {
    const bool loaded = report.LoadFromFile(FrfPath(name));
    report.SetToday(QDate(2024, 5, 31));
    if (name == u"Bill.frf"_s) {
        report.SetMainDataSet(&billVouchers, u"ADOQueryGrid"_s);
        report.SetDataSet(u"ADOQuery1"_s, &billRow);
        report.SetDataSet(u"ADOQueryBigFont"_s, &bigFont);
        report.SetVariableCallback([](const QString& variable, QVariant& value) {
            if (variable == u"AmountInWords"_s) value = u"壹仟元整"_s;
        });
    } else if (name == u"Money.frf"_s) {
        report.SetMainDataSet(&voucher, u"ADOQueryTemp"_s);
        // Counts each MoneyCN request in moneyCnAsked, which the tests use to see how many times
        // the report was prepared.
        report.SetVariableCallback([this](const QString& variable, QVariant& value) {
            if (variable == u"MoneyCN"_s) {
                ++moneyCnAsked;
                value = QString::fromUtf16(kCapitals80_5);
            }
            if (variable == u"AmountInWords"_s) value = u"捌拾元伍角"_s;
        });
        // Declares all seven preview buttons; the list reports set none here.
        report.SetPreviewButtons(PreviewButton::Zoom | PreviewButton::Load | PreviewButton::Save |
                                 PreviewButton::Print | PreviewButton::Find | PreviewButton::Help |
                                 PreviewButton::Exit);
    } else if (name.startsWith(u"BillReport"_s) || name.startsWith(u"MoneyReport"_s)) {
        if (name.startsWith(u"BillReport"_s))
            report.SetMainDataSet(billList.get(), u"BReportADOQuery"_s);
        else
            report.SetMainDataSet(moneyList.get(), u"MReportADOQuery"_s);
        // The list says what it shows.
        report.SetVariableCallback([](const QString& variable, QVariant& value) {
            if (variable == u"ListConditions"_s) value = u"本月（2024年5月）"_s;
        });
    } else if (name == u"CustomerMonth.frf"_s) {
        report.SetMainDataSet(&customerMonth, u"ADOQueryBig"_s);
        report.SetDataSet(u"ADOQueryTemp"_s, &period);
        report.SetDataSet(u"ADOQueryTemp2"_s, &title);
        // The report says which month, salesman and search it covers.
        report.SetVariableCallback([](const QString& variable, QVariant& value) {
            if (variable == u"MonthConditions"_s)
                value = u"统计期间：2024-5-1至2024-5-31；业务员：全部；搜索：客户名称含“杭州”"_s;
        });
    } else if (name == u"Aging.frf"_s || name == u"Statement.frf"_s) {
        // One branch serves both templates; whether the name is Aging.frf picks the data set, its
        // name and the variables hash.
        const bool aged = name == u"Aging.frf"_s;
        report.SetMainDataSet(aged ? &aging : &statement, aged ? u"Aging"_s : u"Statement"_s);
        const QHash<QString, QVariant>* variables = aged ? &agingVariables : &statementVariables;
        // Captures a pointer to a member hash, so the fixture must outlive any preparation that
        // runs this callback. Names not in the hash leave value unchanged.
        report.SetVariableCallback([variables](const QString& variable, QVariant& value) {
            if (variables->contains(variable)) value = variables->value(variable);
        });
    } else if (name == u"MoneyMonth.frf"_s) {
        // Unlike the customer month report, only period is bound here, with no title data set.
        report.SetMainDataSet(&accountMonth, u"ADOQueryBig"_s);
        report.SetDataSet(u"ADOQueryTemp"_s, &period);
        report.SetVariableCallback([](const QString& variable, QVariant& value) {
            if (variable == u"MonthConditions"_s) value = u"统计期间：2024-5-1至2024-5-31；业务员：全部"_s;
        });
    }
    return loaded;
}

} // namespace tev::testing
