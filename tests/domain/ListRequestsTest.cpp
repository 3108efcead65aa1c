// The report lists' requests: each kind opens the rows of its own list and says what it
// shows, and gives the same rows in one pass over the list (the export's) in every order; a
// pass hands on the rows counted and stops when asked; a search keeps the filter of who
// searched; an account's or a customer's list made earlier follows a rename and keeps the old
// name once the record is gone.

#include "tests/domain/BusinessRows.h"

#include "domain/Accounts.h"
#include "domain/Customers.h"
#include "domain/Reports.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using namespace tev;
using tevtest::BusinessRows;

namespace {

const QDate kWorking(2024, 3, 15);

class ListRequestsTest : public BusinessRows {
protected:
    void SetUp() override {
        BusinessRows::SetUp();
        customer = AddCustomer(u"甲"_s);
        AddCustomer(u"乙"_s);
        bank = AddAccount(u"银行"_s);
        const qint64 cash = AddAccount(u"现金"_s);
        AddBill(u"甲"_s, 7, QDate(2024, 2, 28));
        AddBill(u"甲"_s, 100, QDate(2024, 3, 5));
        AddBill(u"乙"_s, 200, QDate(2024, 3, 10));
        AddBill(u"甲"_s, -40, QDate(2024, 3, 20));
        AddVoucher(u"甲"_s, 9, QDate(2023, 12, 31), bank);
        AddVoucher(u"乙"_s, 60, QDate(2024, 1, 15), bank);
        AddVoucher(u"甲"_s, 30, QDate(2024, 3, 6), bank);
        AddVoucher(u"甲"_s, -5, QDate(2024, 3, 7), cash);
    }

    // The amounts of a list in time order; the count of the footers must agree. In every order
    // the list has, one pass over it gives what reading it row by row gives.
    QList<double> Sums(const ListRequest& request, bool bills, const Viewer& viewer = {}) {
        for (int order = 2; order >= 0; --order) {
            SCOPED_TRACE(order);
            const Result<ListRows> other = bills ? OpenBillList(db, request, viewer, BillListOrder(order))
                                                 : OpenMoneyList(db, request, viewer, MoneyListOrder(order));
            EXPECT_TRUE(other) << other.Text().toStdString();
            if (other) PassAgrees(*other.value.rows);
        }
        const Result<ListRows> list = bills ? OpenBillList(db, request, viewer, BillListOrder::ByTime)
                                            : OpenMoneyList(db, request, viewer, MoneyListOrder::ByTime);
        EXPECT_TRUE(list) << list.Text().toStdString();
        QList<double> sums;
        if (!list) return sums;
        const QString column = bills ? u"BillSum"_s : u"MoneySum"_s;
        for (int r = 0; r < list.value.rows->RowCount(); ++r)
            sums << list.value.rows->Value(r, column).toDouble();
        EXPECT_EQ(list.value.count, sums.size());
        return sums;
    }

    // Every row of one pass over the list: each cell's value, and how it reads in place (its
    // kind, and a text's bytes, a number or a value as what it stands for).
    struct Passed {
        std::vector<QVariantList> values;
        std::vector<std::vector<std::pair<RawCell::Kind, QVariant>>> inPlace;
        std::vector<int> rows; // the numbers the rows were handed on with
    };
    static Passed Pass(RowSource& rows, int stopAfter = -1) {
        Passed passed;
        EXPECT_TRUE(rows.EachRow([&](int row, const RawCell* cells) {
            passed.rows.push_back(row);
            passed.values.emplace_back();
            passed.inPlace.emplace_back();
            for (int c = 0; c < rows.Columns().size(); ++c) {
                const RawCell& cell = cells[c];
                passed.values.back() << cell.ToVariant();
                QVariant read;
                if (cell.kind == RawCell::Kind::Integer) read = cell.integer;
                if (cell.kind == RawCell::Kind::Real) read = cell.real;
                if (cell.kind == RawCell::Kind::Text) {
                    EXPECT_EQ(cell.data[cell.size], '\0');
                    read = QString::fromUtf8(cell.data, cell.size);
                }
                if (cell.kind == RawCell::Kind::Value) read = *cell.value;
                passed.inPlace.back().push_back({cell.kind, read});
            }
            return int(passed.rows.size()) != stopAfter;
        })) << rows.Failed();
        return passed;
    }
    // One pass gives what reading row by row gives, value for value and type for type, in one
    // statement (none for an empty list) and without holding a block; a value read in place is
    // the value.
    static void PassAgrees(RowSource& rows) {
        auto* paged = dynamic_cast<PagedRows*>(&rows);
        ASSERT_NE(paged, nullptr);
        const int statements = paged->StatementsRun(), held = paged->BlocksHeld();
        const Passed passed = Pass(rows);
        EXPECT_EQ(paged->StatementsRun() - statements, rows.RowCount() > 0 ? 1 : 0);
        EXPECT_EQ(paged->BlocksHeld(), held);
        ASSERT_EQ(int(passed.values.size()), rows.RowCount());
        for (int r = 0; r < rows.RowCount(); ++r) {
            EXPECT_EQ(passed.rows[size_t(r)], r);
            for (int c = 0; c < rows.Columns().size(); ++c) {
                SCOPED_TRACE(rows.Columns()[c].toStdString());
                const QVariant value = rows.Value(r, c), got = passed.values[size_t(r)].value(c);
                EXPECT_EQ(got.metaType(), value.metaType());
                EXPECT_EQ(got.isNull(), value.isNull());
                EXPECT_EQ(got, value) << r;
                const auto& [kind, read] = passed.inPlace[size_t(r)][size_t(c)];
                switch (kind) {
                case RawCell::Kind::Null:
                    EXPECT_TRUE(value.isNull());
                    break;
                case RawCell::Kind::Integer:
                    EXPECT_EQ(read.toLongLong(), value.toLongLong());
                    break;
                case RawCell::Kind::Real:
                    EXPECT_EQ(read.toDouble(), value.toDouble());
                    break;
                case RawCell::Kind::Text:
                case RawCell::Kind::Value:
                    EXPECT_EQ(read, value);
                    break;
                case RawCell::Kind::Bytes:
                    break;
                }
            }
        }
    }

    qint64 customer = 0, bank = 0;
};

ListRequest CustomerMonth(qint64 index, CustomerDocs kind) {
    return {ListRequest::CustomerMonthDocs{index, u"甲"_s, kind, kWorking}};
}

TEST_F(ListRequestsTest, EveryKindOpensItsRowsAndSaysWhatItShows) {
    BillQueryInput second;
    second.customer = u"乙"_s;
    MoneyQueryInput onBank;
    onBank.account = u"银行"_s;
    const auto account = [this](const Period& period) {
        return ListRequest{ListRequest::AccountVoucherList{bank, u"银行"_s, period}};
    };
    const struct {
        const char* what;
        ListRequest request;
        bool bills;
        QList<double> sums;
        QString description;
    } cases[] = {
        {"every bill", {ListRequest::BillSearch{}}, true, {7, 100, 200, -40}, u"全部业务单据"_s},
        {"a bill search", {ListRequest::BillSearch{second, {}}}, true, {200}, u"客户名称含“乙”"_s},
        {"the bills of the month",
         {ListRequest::BillMonth{kWorking}},
         true,
         {100, 200, -40},
         u"本月（2024年3月）业务单据"_s},
        {"a customer's sales",
         CustomerMonth(customer, CustomerDocs::Sales),
         true,
         {100},
         u"客户“甲”本月（2024年3月）销售单据"_s},
        {"a customer's purchases",
         CustomerMonth(customer, CustomerDocs::Purchases),
         true,
         {-40},
         u"客户“甲”本月（2024年3月）采购单据"_s},
        {"every voucher", {ListRequest::MoneySearch{}}, false, {9, 60, 30, -5}, u"全部财务单据"_s},
        {"a voucher search", {ListRequest::MoneySearch{onBank, {}}}, false, {9, 60, 30}, u"帐户：银行"_s},
        {"the vouchers of the month",
         {ListRequest::MoneyMonth{kWorking}},
         false,
         {30, -5},
         u"本月（2024年3月）财务单据"_s},
        {"an account's month", account(MonthOf(kWorking)), false, {30}, u"帐户“银行”2024年3月财务单据"_s},
        {"an account's year", account(YearOf(kWorking)), false, {60, 30}, u"帐户“银行”2024年财务单据"_s},
        {"an account's vouchers", account(AllTime()), false, {9, 60, 30}, u"帐户“银行”全部财务单据"_s},
        {"a customer's income",
         CustomerMonth(customer, CustomerDocs::Income),
         false,
         {30},
         u"客户“甲”本月（2024年3月）收入单据"_s},
        {"a customer's expense",
         CustomerMonth(customer, CustomerDocs::Expense),
         false,
         {-5},
         u"客户“甲”本月（2024年3月）支出单据"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sums(c.request, c.bills), c.sums);
        EXPECT_EQ(ListDescription(db, c.request), c.description);
    }
    EXPECT_EQ(ListDescription(db, ListRequest()), u""_s);
}

// A pass over a list counted before two of its bills went and another came hands on the rows
// counted, those the statement no longer gives as reading row by row gives them; a pass stopped
// half-way hands on no more.
TEST_F(ListRequestsTest, APassHandsOnTheRowsCountedAndStopsWhenAsked) {
    const Result<ListRows> list = OpenBillList(db, {ListRequest::BillSearch{}}, {}, BillListOrder::ByTime);
    ASSERT_TRUE(list);
    RowSource& rows = *list.value.rows;
    ASSERT_EQ(rows.RowCount(), 4);
    const int sum = rows.ColumnIndex(u"BillSum"_s);
    Sql(u"DELETE FROM Bill WHERE BillSum >= 200 OR BillSum < 0"_s);
    AddBill(u"乙"_s, 3, QDate(2024, 1, 2));
    Passed passed = Pass(rows);
    ASSERT_EQ(passed.values.size(), 4u);
    EXPECT_EQ(passed.rows, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(passed.values[0].value(sum).toDouble(), 3);
    EXPECT_EQ(passed.values[1].value(sum).toDouble(), 7);
    EXPECT_EQ(passed.values[2].value(sum).toDouble(), 100);
    EXPECT_EQ(passed.values[3].value(sum), rows.Value(3, sum));
    EXPECT_FALSE(rows.Failed());

    passed = Pass(rows, 2);
    EXPECT_EQ(passed.rows, (std::vector<int>{0, 1}));
}

// A salesman's search carries his filter: run again by anyone, it still finds only his own; the
// viewer of the run restricts it further.
TEST_F(ListRequestsTest, ASearchKeepsTheFilterOfWhoSearched) {
    Sql(u"UPDATE Bill SET BillMan = '李娜' WHERE BillSum IN (100, -40)"_s);
    Sql(u"UPDATE MoneyTable SET MoneyMan = '李娜' WHERE MoneySum = 60"_s);
    const Viewer lina{Role::Salesman, u"李娜"_s};
    const ListRequest bills{ListRequest::BillSearch{{}, lina}};
    const ListRequest vouchers{ListRequest::MoneySearch{{}, lina}};
    EXPECT_EQ(Sums(bills, true), QList<double>({100, -40}));
    EXPECT_EQ(Sums(vouchers, false), QList<double>({60}));
    EXPECT_EQ(Sums(bills, true, Viewer{Role::Salesman, u"王强"_s}), QList<double>());
    // The month list carries none: the viewer of the run alone decides.
    EXPECT_EQ(Sums({ListRequest::BillMonth{kWorking}}, true, lina), QList<double>({100, -40}));
}

TEST_F(ListRequestsTest, AnAccountsListFollowsARename) {
    const Result<ListRequest> request = AccountVouchers(db, u"银行"_s, MonthOf(kWorking));
    ASSERT_TRUE(request);
    ASSERT_FALSE(request.value.IsEmpty());
    Sql(u"UPDATE Account SET AccountName = '工商银行' WHERE AccountIndex = ?"_s, {bank});
    EXPECT_EQ(ListDescription(db, request.value), u"帐户“工商银行”2024年3月财务单据"_s);
    EXPECT_EQ(Sums(request.value, false), QList<double>({30}));

    // Gone: said with the name it was listed under; nothing is left to list.
    Sql(u"DELETE FROM Account WHERE AccountIndex = ?"_s, {bank});
    EXPECT_EQ(ListDescription(db, request.value), u"帐户“银行”2024年3月财务单据"_s);
    EXPECT_EQ(Sums(request.value, false), QList<double>());
    // An account no longer there gives nothing to list.
    const Result<ListRequest> missing = AccountVouchers(db, u"银行"_s, MonthOf(kWorking));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing.value.IsEmpty());
}

TEST_F(ListRequestsTest, ACustomersListFollowsARenameAndNotTheOldName) {
    const Result<ListRequest> sales = CustomerMonthDocuments(db, customer, CustomerDocs::Sales, kWorking);
    const Result<ListRequest> income = CustomerMonthDocuments(db, customer, CustomerDocs::Income, kWorking);
    ASSERT_TRUE(sales && income);
    Sql(u"UPDATE Customer SET CustomerName = '甲方' WHERE CustomerIndex = ?"_s, {customer});
    Sql(u"UPDATE Bill SET BillUser = '甲方' WHERE BillUser = '甲'"_s);
    Sql(u"UPDATE MoneyTable SET MoneyUser = '甲方' WHERE MoneyUser = '甲'"_s);
    // Someone new under the old name: not his list.
    AddCustomer(u"甲"_s);
    AddBill(u"甲"_s, 55, QDate(2024, 3, 1));
    EXPECT_EQ(Sums(sales.value, true), QList<double>({100}));
    EXPECT_EQ(Sums(income.value, false), QList<double>({30}));
    EXPECT_EQ(ListDescription(db, sales.value), u"客户“甲方”本月（2024年3月）销售单据"_s);

    // Gone: the name it was listed under.
    Sql(u"DELETE FROM Customer WHERE CustomerIndex = ?"_s, {customer});
    EXPECT_EQ(ListDescription(db, sales.value), u"客户“甲”本月（2024年3月）销售单据"_s);
    const Result<ListRequest> missing = CustomerMonthDocuments(db, customer, CustomerDocs::Sales, kWorking);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing.value.IsEmpty());
}

} // namespace
