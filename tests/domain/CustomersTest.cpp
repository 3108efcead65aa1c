// Customers: the search's conditions, the customers page's set-based list and the plans of its
// sums, the rename carried into bills and vouchers in one transaction, the sums of a page and
// the folder names.

#include "tests/domain/BusinessRows.h"

#include "domain/Customers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tev;
using tevtest::BusinessRows;

namespace {

// Rows per page when the list is walked in pages below; the walk asks for one page past the last
// row, so a trailing empty page is requested too.
constexpr int kPageSize = 15;

// Each case sets some search texts by field index and gives the exact filter expected. The cases
// show that conditions come out in field order whatever order they were set in (3 then 0 gives the
// name first), that a quote inside a text is doubled, and that no texts give empty text. A period
// adds a BillCreateTime Between condition whose dates sit inside #…# without leading zeros.
TEST(CustomerSearchFilterText, ConditionsInFieldOrderWithQuotesDoubled) {
    struct Case {
        std::vector<std::pair<int, QString>> texts;
        bool period;
        QString filter;
    } cases[] = {
        {{}, false, u""_s},
        {{{3, u"138"_s}, {0, u"张"_s}},
         false,
         u" And (InStr(CustomerName,'张')) And (InStr(CustomerPhone,'138'))"_s},
        {{{8, u"O'Brien's"_s}}, false, u" And (InStr(CustomerRemark,'O''Brien''s'))"_s},
        {{{1, u"王"_s}, {2, u"139"_s}, {4, u"86"_s}, {5, u"@"_s}, {6, u"www"_s}, {7, u"杭州"_s}},
         false,
         u" And (InStr(CustomerContact,'王')) And (InStr(CustomerHandPhone,'139')) And "
         u"(InStr(CustomerFax,'86'))"
         " And (InStr(CustomerEMail,'@')) And (InStr(CustomerWebsite,'www')) And (InStr(CustomerAddress,'杭州'))"_s},
        {{{0, u"张"_s}},
         true,
         u" And (InStr(CustomerName,'张')) And (BillCreateTime Between #2024-3-1# And #2024-3-31#)"_s},
    };
    for (const Case& c : cases) {
        CustomerSearchInput input;
        for (const auto& [field, text] : c.texts)
            input.texts[field] = text;
        // Start and end are set on every case, but only the case with period true expects the
        // Between condition, so the dates alone add nothing.
        input.period = c.period;
        input.start = QDate(2024, 3, 1);
        input.end = QDate(2024, 3, 31);
        EXPECT_EQ(CustomerSearchFilter(input), c.filter);
    }
}

// The expected names show how names are mapped. Path separators and the characters : * ? " < > |
// become underscores. Trailing dots and spaces are trimmed ("公司. " becomes "公司"). A reserved
// device name gets a trailing underscore even with an extension ("LPT1.txt" becomes "LPT1.txt_").
// A name of only dots, or an empty name, gives empty text.
TEST(CustomerFolders, NamesStayInsideTheCustomersFolder) {
    const struct {
        QString name, folder;
    } cases[] = {
        {u"张三"_s, u"张三"_s},
        {u"../逃逸"_s, u"___逃逸"_s},
        {u"..\\..\\x"_s, u"___.._x"_s},
        {u"a/b:c*d?\"e<f>g|"_s, u"a_b_c_d__e_f_g_"_s},
        {u"公司. "_s, u"公司"_s},
        {u"con"_s, u"con_"_s},
        {u"LPT1.txt"_s, u"LPT1.txt_"_s},
        {u".."_s, u""_s},
        {u"."_s, u""_s},
        {u""_s, u""_s},
    };
    for (const auto& k : cases)
        EXPECT_EQ(CustomerFolderName(k.name), k.folder) << k.name.toStdString();
}

// Starts from the fresh database of BusinessRows; each test below writes its own rows.
class CustomersTest : public BusinessRows {};

// The list without the join gives the very customers, count and order of the statement
// "Select Distinct Customer.* From (Customer Left Join Bill on …)" for every filter and search.
TEST_F(CustomersTest, SetBasedListMatchesTheJoinStatement) {
    // Forty customers are named by cycling seven surnames plus "Co" and the index; for example, i
    // = 8 gives "李Co8". CustomerOwe equals i. Every third customer (0, 3, 6 …) belongs to 李明 and
    // the rest to 总经理, so the salesman viewer sees a subset.
    const QStringList people = {u"张"_s, u"李"_s, u"王"_s, u"赵"_s, u"陈"_s, u"刘"_s, u"杨"_s};
    for (int i = 0; i < 40; ++i) {
        const QString name = people[i % people.size()] + u"Co%1"_s.arg(i);
        const qint64 key = AddCustomer(name, i, i % 3 == 0 ? u"李明"_s : u"总经理"_s);
        // Only every fourth customer gets a phone (i = 4 gets "1384"), so the phone search "138"
        // matches a subset; the others get empty text.
        Sql(u"UPDATE Customer SET CustomerPhone = ? WHERE CustomerIndex = ?"_s,
            {i % 4 == 0 ? u"138%1"_s.arg(i) : u""_s, key});
        // Customers 0, 5, 10 … have no bills; the others one to three, spread over three months.
        for (int b = 0; b < (i % 5 == 0 ? 0 : i % 3 + 1); ++b)
            AddBill(i % 11 == 0 ? name.toUpper() : name, // the database matches names whatever their case
                    100.0 * b, QDate(2024, 1 + (i + b) % 3, 1 + i % 28));
    }
    // Builds a search with only the name text (field 0) and the phone text (field 3); a default
    // QDate stands where no period is wanted.
    auto search = [](QString nameText, QString phoneText, bool period, QDate start = {}, QDate end = {}) {
        CustomerSearchInput s;
        s.texts[0] = nameText;
        s.texts[3] = phoneText;
        s.period = period;
        s.start = start;
        s.end = end;
        return s;
    };
    // The six searches are: none, a name, a phone, February only, a name over the whole quarter,
    // and a period whose start is after its end, which no bill date can satisfy through Between.
    const CustomerSearchInput searches[] = {
        search({}, {}, false),
        search(u"张"_s, {}, false),
        search({}, u"138"_s, false),
        search({}, {}, true, QDate(2024, 2, 1), QDate(2024, 2, 29)),
        search(u"Co1"_s, {}, true, QDate(2024, 1, 1), QDate(2024, 3, 31)),
        search({}, {}, true, QDate(2024, 3, 1), QDate(2024, 2, 1)),
    };
    // Counts the combinations run: 2 viewers × 6 searches × 2 sort fields × 2 directions = 48.
    // Checking the total at the end catches a loop that silently ran fewer times.
    int cases = 0;
    // An empty Viewer adds no condition. The salesman 李明 sees only customers whose CustomerMan is
    // his name, and the reference statement expresses that as an extra condition.
    const std::pair<Viewer, QString> viewers[] = {
        {Viewer{}, QString()}, {Viewer{Role::Salesman, u"李明"_s}, u" And (CustomerMan = '李明')"_s}};
    for (const auto& [viewer, filter] : viewers) {
        for (const CustomerSearchInput& s : searches) {
            for (int field : {0, 1}) {
                for (int direction : {0, 1}) {
                    CustomerListOptions o{viewer, s, field, direction};
                    // The reference is the join statement run on the same rows. Distinct collapses
                    // the one-row-per-bill join back to one row per customer, and CustomerIndex >
                    // 1 leaves out the reserved first row. Wrapping it as a subquery lets the
                    // order clause sort the listed rows.
                    ResultSet reference;
                    ASSERT_TRUE(db.Select(
                        u"Select * From (Select Distinct Customer.* From (Customer Left Join Bill on "
                        "Customer.CustomerName = Bill.BillUser) Where (CustomerIndex > 1)"_s +
                            filter + CustomerSearchFilter(s) + u") As Listed"_s +
                            CustomerOrderClause(db.SqlDialect(), field, direction),
                        reference))
                        << db.LastError().toStdString();
                    QList<qint64> expected;
                    for (reference.First(); !reference.Eof(); reference.Next())
                        expected << reference.AsInteger(u"CustomerIndex"_s);

                    // The count must equal the reference's row count even though it is reached
                    // without the join.
                    const Result<int> count = CountCustomers(db, o);
                    ASSERT_TRUE(count) << db.LastError().toStdString();
                    EXPECT_EQ(count.value, expected.size());
                    QList<qint64> paged;
                    // With 40 rows the offsets are 0, 15, 30 and 45 (45 < 55), so the fourth page
                    // is empty. Joining the pages must give exactly the reference order, with no
                    // customer repeated or lost at a page boundary and nothing added by the extra
                    // page.
                    for (int offset = 0; offset < expected.size() + kPageSize; offset += kPageSize) {
                        Result<ResultSet> page = CustomerPageRows(db, o, offset, kPageSize);
                        ASSERT_TRUE(page);
                        for (page.value.First(); !page.value.Eof(); page.value.Next())
                            paged << page.value.AsInteger(u"CustomerIndex"_s);
                    }
                    EXPECT_EQ(paged, expected)
                        << CustomerSearchFilter(s).toStdString() << filter.toStdString();
                    ++cases;
                }
            }
        }
    }
    EXPECT_EQ(cases, 48);
}

// Asks the file engine for the plans of both sum statements, and of the count and page statements
// under a period. Each plan must reach Bill or MoneyTable only through the BillByUser or
// MoneyByUser covering index.
TEST_F(CustomersTest, SumsAndPeriodTestUseTheCoveringIndexes) {
    TEV_SKIP_ON_SERVER("the plans asked for are the file engine's (EXPLAIN QUERY PLAN)");
    CustomerSearchInput period;
    period.period = true;
    period.start = QDate(2024, 3, 1);
    period.end = QDate(2024, 3, 31);
    // The options are given in the order viewer, search, sort field, direction, as at the list
    // test; the page statement gets 30 and 15 in the order CustomerPageRows takes offset and page
    // size.
    const QString statements[] = {
        CustomerBillSumStatement(db.SqlDialect(), u"张三"_s, QDate(2024, 3, 15)),
        CustomerPaidStatement(db.SqlDialect(), u"张三"_s, QDate(2024, 3, 15)),
        CustomerCountStatement(CustomerListOptions{{}, period, 0, 1}),
        CustomerPageStatement(db.SqlDialect(), CustomerListOptions{{}, period, 1, 0}, 30, 15),
    };
    for (const QString& sql : statements) {
        ResultSet plan;
        // The statement goes through TranslateStatement before EXPLAIN, as the sum statements do
        // when they are run below. Each plan row's detail is joined with " | " so one message
        // shows the whole plan.
        ASSERT_TRUE(db.Query(u"EXPLAIN QUERY PLAN "_s + TranslateStatement(sql), {}, &plan));
        QStringList details;
        for (plan.First(); !plan.Eof(); plan.Next())
            details << plan.AsString(u"detail"_s);
        const QString text = details.join(u" | "_s);
        // Bills and vouchers are only ever searched through their covering index, never scanned.
        EXPECT_TRUE(text.contains(u"COVERING INDEX BillByUser"_s) ||
                    text.contains(u"COVERING INDEX MoneyByUser"_s))
            << sql.toStdString() << "\n"
            << text.toStdString();
        // A full read of the table or of its index would both show "SCAN Bill" or "SCAN
        // MoneyTable" in the engine's plan text, so this rules out scans even through the covering
        // index.
        EXPECT_FALSE(text.contains(u"SCAN Bill"_s) || text.contains(u"SCAN MoneyTable"_s))
            << sql.toStdString() << "\n"
            << text.toStdString();
    }
}

// The bills are renamed first, then the vouchers, then the customer's row: the vouchers
// refusing leaves the bills already renamed inside the transaction, and all of it is undone.
TEST_F(CustomersTest, RenameFailingPartWayLeavesEveryTableAsItWas) {
    // Acme's bills are written as "Acme" and "ACME" and its voucher as "acme", so the rename has
    // to find them whatever their case; Beta's bill must stay as it is. The counts at the end (2
    // bills, 1 voucher) confirm both.
    const qint64 key = AddCustomer(u"Acme"_s, 10);
    AddCustomer(u"Beta"_s);
    AddBill(u"Acme"_s, 100, QDate(2024, 3, 1));
    AddBill(u"ACME"_s, 200, QDate(2024, 3, 2));
    AddBill(u"Beta"_s, 300, QDate(2024, 3, 3));
    AddVoucher(u"acme"_s, 50, QDate(2024, 3, 4));
    CustomerInput in;
    in.name = u"Zenith"_s;
    in.openingDebt = u"20"_s;

    // The voucher step is made to fail after the bills step has already changed rows inside the
    // transaction. Everything() is compared as a whole before and after, so a change left in any
    // table would show.
    RefuseChanges(u"refuse"_s, u"BEFORE UPDATE"_s, u"MoneyTable"_s);
    const QString before = Everything();
    const CustomerOutcome failed = ChangeCustomer(db, key, in, std::nullopt, {});
    EXPECT_EQ(failed.kind, Outcome::Failed);
    EXPECT_EQ(failed.message, u"数据保存失败"_s);
    EXPECT_EQ(Everything(), before);

    // Without the failure the same change lands whole.
    AllowChanges(u"refuse"_s, u"MoneyTable"_s);
    // The opening debt "20" lands as CustomerOwe 20.0, replacing the 10 the customer was added
    // with.
    ASSERT_TRUE(ChangeCustomer(db, key, in, std::nullopt, {}));
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Bill WHERE BillUser = 'Zenith'"_s).toInt(), 2);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM MoneyTable WHERE MoneyUser = 'Zenith'"_s).toInt(), 1);
    EXPECT_EQ(Scalar(u"SELECT CustomerOwe FROM Customer WHERE CustomerName = 'Zenith'"_s).toDouble(), 20.0);
}

// A customer that a bill or voucher names is kept, with the count of each kind; the documents
// are found as a rename finds them (letter case ignored), and another customer's or the
// reserved row's never count.
TEST_F(CustomersTest, DeleteRefusesACustomerWithDocumentsAndSaysHowMany) {
    const struct {
        int bills, vouchers;
        QString message;
    } cases[] = {
        {0, 0, u""_s},
        {3, 0, u"该客户还有3张业务单据，不能删除。\n可以改名，或把单据移交给其他客户。"_s},
        {0, 1, u"该客户还有1张财务单据，不能删除。\n可以改名，或把单据移交给其他客户。"_s},
        {2, 4, u"该客户还有2张业务单据和4张财务单据，不能删除。\n可以改名，或把单据移交给其他客户。"_s},
    };
    // Other's bill and voucher exist in every round, so a count that ignored the name would show
    // them in each message.
    AddCustomer(u"Other"_s);
    AddBill(u"Other"_s, 10, QDate(2024, 3, 1));
    AddVoucher(u"Other"_s, 10, QDate(2024, 3, 1));
    int n = 0;
    for (const auto& c : cases) {
        // One customer per case, Acme1 to Acme4, each with opening debt 5.
        const QString name = u"Acme%1"_s.arg(++n);
        const qint64 key = AddCustomer(name, 5);
        // Odd-numbered bills use the upper-case name and a negative sum (a purchase); odd-numbered
        // vouchers use the lower-case name and a negative sum (an expense). Both kinds and both
        // spellings are therefore counted. For example, the case of 2 bills and 4 vouchers writes
        // bills "Acme4" and "ACME4", and vouchers "Acme4", "acme4", "Acme4", "acme4".
        for (int i = 0; i < c.bills; ++i)
            AddBill(i % 2 ? name.toUpper() : name, i % 2 ? -100 : 100, QDate(2024, 3, 1));
        for (int i = 0; i < c.vouchers; ++i)
            AddVoucher(i % 2 ? name.toLower() : name, i % 2 ? -50 : 50, QDate(2024, 3, 2));
        const QString before = Everything();
        // The editor's check before its question says the same.
        const Outcome found = FindCustomerToDelete(db, key);
        EXPECT_EQ(found.message, c.message);
        const Outcome deleted = DeleteCustomer(db, key, std::nullopt);
        // When the message is empty the delete goes through and the row is gone. Otherwise the
        // delete is Refused with the very same words, and nothing in the database changes.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(deleted) << deleted.message.toStdString();
            EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Customer WHERE CustomerIndex = ?"_s, {key}).toInt(), 0);
        } else {
            EXPECT_EQ(deleted.kind, Outcome::Refused) << name.toStdString();
            EXPECT_EQ(deleted.message, c.message);
            EXPECT_EQ(Everything(), before);
        }
    }
    // A customer gone meanwhile: nothing to count and nothing deleted.
    EXPECT_TRUE(DeleteCustomer(db, 9999, std::nullopt));
}

// With MoneyTable renamed away the voucher count cannot run. The delete then reports Failed with
// its own words instead of counting zero, and the customer row is still there once the table is
// put back.
TEST_F(CustomersTest, DeleteFailingToCountDeletesNothing) {
    const qint64 key = AddCustomer(u"Acme"_s);
    Sql(u"ALTER TABLE MoneyTable RENAME TO Away"_s);
    const Outcome failed = DeleteCustomer(db, key, std::nullopt);
    EXPECT_EQ(failed.kind, Outcome::Failed);
    EXPECT_EQ(failed.message, u"数据删除失败"_s);
    Sql(u"ALTER TABLE Away RENAME TO MoneyTable"_s);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Customer WHERE CustomerIndex = ?"_s, {key}).toInt(), 1);
}

// By 2024-03-15, 甲 has bills of 500 and −200, giving 300; the 7000 is dated after that and is left
// out. The 300 voucher is what 甲 has paid. O'Brien's 0.1 + 0.2 bills and 0.3 voucher cover a quote
// in the name and decimal sums.
TEST_F(CustomersTest, PageSumsFollowTheNamesUpToTheDate) {
    AddCustomer(u"甲"_s, 100);
    AddBill(u"甲"_s, 500, QDate(2024, 3, 1));
    AddBill(u"甲"_s, -200, QDate(2024, 3, 5));
    AddBill(u"甲"_s, 7000, QDate(2024, 3, 16)); // after the date
    AddVoucher(u"甲"_s, 300, QDate(2024, 3, 10));
    AddCustomer(u"O'Brien"_s, 10);
    AddBill(u"O'Brien"_s, 0.1, QDate(2024, 3, 1));
    AddBill(u"O'Brien"_s, 0.2, QDate(2024, 3, 1));
    AddVoucher(u"O'Brien"_s, 0.3, QDate(2024, 3, 1));

    // The whole page in two statements, one per kind of sum, however many tiles it shows.
    const qint64 sent = Database::StatementsSent();
    const Result<QList<CustomerSums>> sums =
        CustomerPageSums(db, {u"O'Brien"_s, u"无此人"_s, u"甲"_s}, QDate(2024, 3, 15));
    EXPECT_EQ(Database::StatementsSent() - sent, 2);
    ASSERT_TRUE(sums);
    ASSERT_EQ(sums.value.size(), 3);
    EXPECT_DOUBLE_EQ(sums.value[0].bills, 0.3);
    EXPECT_DOUBLE_EQ(sums.value[0].paid, 0.3);
    EXPECT_EQ(sums.value[1].bills, 0.0);
    EXPECT_EQ(sums.value[1].paid, 0.0);
    EXPECT_EQ(sums.value[2].bills, 300.0);
    EXPECT_EQ(sums.value[2].paid, 300.0);
    EXPECT_EQ(sums.value[2].Owing(100), 100.0);

    // The page's figures are each customer's own statements' (a name written in another case
    // on the documents, the same name twice on a page, a name with a quote).
    AddCustomer(u"Tom"_s, 0);
    AddBill(u"TOM"_s, 12.34, QDate(2024, 3, 2));
    AddVoucher(u"tom"_s, 2.5, QDate(2024, 3, 3));
    // 甲 appears twice and "无此人" once, so the result must hold one entry per position. Each entry
    // must equal what the single-customer statements give for that name.
    const QStringList page = {u"Tom"_s, u"甲"_s, u"O'Brien"_s, u"甲"_s, u"无此人"_s};
    const Result<QList<CustomerSums>> again = CustomerPageSums(db, page, QDate(2024, 3, 15));
    ASSERT_TRUE(again);
    ASSERT_EQ(again.value.size(), page.size());
    for (int i = 0; i < page.size(); ++i) {
        // The reference figures come from running each single-customer statement on its own, and
        // must match exactly rather than nearly.
        const QVariant bills = Scalar(
            TranslateStatement(CustomerBillSumStatement(db.SqlDialect(), page[i], QDate(2024, 3, 15))));
        const QVariant paid =
            Scalar(TranslateStatement(CustomerPaidStatement(db.SqlDialect(), page[i], QDate(2024, 3, 15))));
        EXPECT_EQ(again.value[i].bills, bills.toDouble()) << page[i].toStdString();
        EXPECT_EQ(again.value[i].paid, paid.toDouble()) << page[i].toStdString();
    }
    // Tom's documents are written "TOM" and "tom", yet they count for "Tom".
    EXPECT_DOUBLE_EQ(again.value[0].bills, 12.34);
    EXPECT_DOUBLE_EQ(again.value[0].paid, 2.5);

    // Each sum fails with its own words, and nothing of a later customer is read.
    for (const auto& [table, message] : {std::pair{u"MoneyTable"_s, u"统计客户付款时出错"_s},
                                         std::pair{u"Bill"_s, u"统计客户货款时出错"_s}}) {
        Sql(u"ALTER TABLE %1 RENAME TO Away"_s.arg(table));
        const Result<QList<CustomerSums>> failed =
            CustomerPageSums(db, {u"甲"_s, u"O'Brien"_s}, QDate(2024, 3, 15));
        EXPECT_EQ(failed.kind, Outcome::Failed);
        EXPECT_EQ(failed.message, message);
        EXPECT_TRUE(failed.value.isEmpty());
        Sql(u"ALTER TABLE Away RENAME TO %1"_s.arg(table));
    }
}

} // namespace
