/*
 * Fills an empty database with generated business records: either a small demo of an agency's last
 * four months or a bulk load of numbered test rows, each run inside db.Transaction. Both writers
 * first check that no business rows exist, read the editors' option lists and four number rows,
 * and name three salesmen; four SerialCounters then hand out document numbers in the order
 * documents are written. The demo plans bills and vouchers in memory with DemoBuilder and picks
 * each voucher's account early so opening amounts can be derived. It then stores accounts,
 * customers, bills and vouchers through the domain's store functions, bills before vouchers so
 * vouchers can carry bill keys. The bulk writer binds rows through statements prepared once and
 * records the last numbers itself; fixed seeds make equal arguments and option lists give equal
 * data.
 */
#include "tools/DemoData.h"

#include "data/Database.h"
#include "data/Statement.h"
#include "domain/Accounts.h"
#include "domain/Agency.h"
#include "domain/Bills.h"
#include "domain/Customers.h"
#include "domain/Documents.h"
#include "domain/Lists.h"
#include "domain/StoredAmounts.h"
#include "domain/Users.h"
#include "domain/Vouchers.h"
#include "rules/PublicFunction.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// SplitMix64: a small generator whose sequence is the same on every platform and
// compiler, unlike the distributions of <random>.
class Rng {
public:
    explicit Rng(quint64 seed) : m_state(seed) {}

    // Adds a fixed step to the state and mixes the result with shifts and multiplies; the same
    // seed yields the same sequence everywhere, so a demo built for the same day comes out
    // identical each time.
    quint64 Next() {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi], both included.
    int Int(int lo, int hi) { return lo + int(Next() % quint64(hi - lo + 1)); }
    // Keeps the top 53 bits of Next and scales them by 2^-53, so the result lies in [0, 1) and
    // never reaches 1; Chance(p) is therefore true with probability p, and false on every draw
    // when p is 0.
    double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    bool Chance(double p) { return Unit() < p; }
    // Linear map of Unit into [lo, hi); Between(0.7, 1.2) with Unit 0.5 gives 0.95.
    double Between(double lo, double hi) { return lo + (hi - lo) * Unit(); }

private:
    quint64 m_state;
};

// Date in the yyyy-MM-dd text that the bulk INSERTs bind for their time columns.
QString Iso(const QDate& d) {
    return d.toString(u"yyyy-MM-dd"_s);
}

// A prepared statement whose first failure is copied into the filler's error.
class Statement {
public:
    // Keep runs once right away, so a statement that failed to prepare already reports through
    // error before any row runs.
    Statement(Database& db, const QString& sql, QString& error) : m_statement(db, sql), m_error(error) {
        Keep();
    }
    // Returns whatever key the prepared statement gives for the row; callers detect failure by a
    // non-empty error, not by the key.
    qint64 Run(const QVariantList& values) {
        const qint64 key = m_statement.Run(values);
        Keep();
        return key;
    }

private:
    // Only the first failure is kept: once error holds text, later failures leave it alone, and a
    // message already set by other code is not overwritten either.
    void Keep() {
        if (m_statement.Failed() && m_error.isEmpty()) m_error = m_statement.LastError();
    }

    PreparedStatement m_statement;
    // Refers to the filler's own error string, which must outlive the statement; WriteBulk checks
    // it after every row.
    QString& m_error;
};

// The bulk writer's rows.
const QString kBillColumns = u"INSERT INTO Bill (BillKind, BillSerial, BillUser, BillSum, BillCreateTime, "
                             "BillRecordTime, BillReason, BillState, BillRemark, BillMan) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
// The fourteen values are bound by position, so the list WriteBulk passes to insertMoney must
// follow this column order; MoneyBill gets 0 for a voucher with no bill.
const QString kMoneyColumns =
    u"INSERT INTO MoneyTable (MoneyAccount, MoneyBill, MoneyCreateTime, MoneyRecordTime, "
    "MoneyUser, MoneyReason, MoneyIn, MoneyOut, MoneySum, MoneyType, MoneyToken, "
    "MoneyRemark, MoneySerial, MoneyMan) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
// Eleven positional values per customer row, in the order WriteBulk's customer loop builds them.
const QString kCustomerColumns = u"INSERT INTO Customer (CustomerName, CustomerContact, CustomerPhone, "
                                 "CustomerHandPhone, CustomerFax, CustomerEMail, CustomerWebsite, "
                                 "CustomerAddress, CustomerRemark, CustomerOwe, CustomerMan) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;

// User names for documents and accounts that no salesman keeps; OwnerName maps the Manager and
// Director holders to them.
const QString kManager = u"财务主管"_s;
const QString kDirector = u"总经理"_s;

// Whether a store of the domain went through; if not, error takes its message, with the
// engine's own words for a failed statement.
bool Kept(const Outcome& outcome, Database& db, QString& error) {
    // A successful outcome leaves error untouched, so an earlier message survives.
    if (outcome) return true;
    error = outcome.message;
    // The database's last error is appended only for an outcome marked as a failure, and only when
    // the database has one.
    if (outcome.IsFailure() && !db.LastError().isEmpty()) error += u"："_s + db.LastError();
    return false;
}

// Both fillers start from a database that holds no business records yet.
bool RequireEmpty(Database& db, QString& error) {
    ResultSet rs;
    // Adds up the rows past index 1 in four tables, so a row 1 in each is allowed; one query
    // answers whether any customer, bill, voucher or account was added. Settings, users and option
    // lists are not counted.
    if (!db.Query(u"SELECT (SELECT COUNT(*) FROM Customer WHERE CustomerIndex > 1) + "
                  "(SELECT COUNT(*) FROM Bill WHERE BillIndex > 1) + "
                  "(SELECT COUNT(*) FROM MoneyTable WHERE MoneyIndex > 1) + "
                  "(SELECT COUNT(*) FROM Account WHERE AccountIndex > 1) AS n"_s,
                  {}, &rs)) {
        error = db.LastError();
        return false;
    }
    // Any positive total stops both fillers before they write anything.
    if (rs.AsInteger(u"n"_s) != 0) {
        error = u"数据库中已有业务数据，只能向空数据库写入示例数据"_s;
        return false;
    }
    return true;
}

// The last number of a Setting row, split into its letters and its digits.
struct SerialCounter {
    // The Setting row the number was read from.
    int row = 0;
    QString prefix;
    // The last number used; Next increments before formatting, so the first call gives number + 1.
    qint64 number = 0;
    // Minimum digit count; rightJustified pads but never cuts, so a number outgrowing it just gets
    // longer, as 999999 + 1 gives 1000000 at width 6.
    int width = 6;
    // The text last handed out, or the row's original value while Next has not run; WriteBulk
    // stores it back as each kind's last number.
    QString last;

    // Example: prefix XS, number 123 and width 6 give XS000124, which also becomes last.
    QString Next() {
        ++number;
        last = prefix + QString::number(number).rightJustified(width, u'0');
        return last;
    }
};

bool ReadSerial(Database& db, int row, const QString& defaultPrefix, SerialCounter& out, QString& error) {
    ResultSet rs;
    if (!db.Query(u"SELECT SettingValue FROM Setting WHERE SettingIndex = ?"_s, {row}, &rs)) {
        error = db.LastError();
        return false;
    }
    // The prefix is every leading non-digit character; everything from the first digit on must
    // parse as one whole number.
    const QString value = rs.AsString(u"SettingValue"_s).trimmed();
    qsizetype split = 0;
    while (split < value.size() && !value[split].isDigit())
        ++split;
    const QString digits = value.mid(split);
    bool ok = !digits.isEmpty();
    // A tail such as 12A3 fails toLongLong, so ok turns false and the default series is used.
    const qint64 n = ok ? digits.toLongLong(&ok) : 0;
    out.row = row;
    // A value with no letters in front is treated as unusable too, so 000123 starts the default
    // series. Example: XS000123 gives prefix XS, number 123, width 6.
    if (ok && split > 0) {
        out.prefix = value.left(split);
        out.number = n;
        out.width = int(digits.size());
    } else { // no usable number stored: start a fresh series
        out.prefix = defaultPrefix;
        // Starting at 100000 makes the first number the prefix followed by 100001 at width 6.
        out.number = 100000;
        out.width = 6;
    }
    // The raw stored text is kept even when unusable, so last can be written back unchanged when
    // no document of this kind gets written.
    out.last = value;
    return true;
}

// The option lists of the editors' drop-downs.
struct Options {
    QStringList reasons, types, tokens, states;

    // The preferred option when the list holds it, else one of the list chosen by salt,
    // so a database with changed lists still gets values from its own lists.
    static QString Choose(const QStringList& list, const QString& preferred, int salt = 0) {
        if (list.contains(preferred)) return preferred;
        if (list.isEmpty()) return {};
        // Example: a three-item list without the preferred text and salt 4 picks index 1; the
        // absolute value keeps a negative salt in range.
        return list[qsizetype(std::abs(salt)) % list.size()];
    }
};

bool ReadOptions(Database& db, Options& out, QString& error) {
    // Filled in the order of kOptionLists, so these four pointers must stay in the same order as
    // that array.
    QStringList* lists[] = {&out.reasons, &out.types, &out.tokens, &out.states};
    for (int i = 0; i < 4; ++i) {
        // Failing to read any one list aborts the fill with the store's message.
        Result<QStringList> texts = OptionTexts(db, kOptionLists[i]);
        if (!Kept(texts, db, error)) return false;
        *lists[i] = std::move(texts.value);
    }
    return true;
}

// One of the three demo salesmen; business and finance are handed unchanged to the user store as
// flags.
struct SalesmanSeed {
    QString name, picture;
    bool business, finance;
};

// Order matters: index 0 is the Zhang holder, index 1 the Li holder, and index 2 keeps petty cash
// and records many vouchers.
const SalesmanSeed kSalesmen[] = {
    {u"张伟"_s, u"Faces/1.bmp"_s, true, true},
    {u"李娜"_s, u"Faces/9.bmp"_s, true, false},
    {u"王强"_s, u"Faces/13.bmp"_s, false, true},
};
// Every demo salesman gets this password.
const QString kDemoPassword = u"1234"_s;

// Names the first free salesman slots through the user window's store; the program never
// adds Power rows, so neither do we.
bool FillSalesmen(Database& db, QString& error) {
    // Lists the existing user slots; a slot counts as free when its PowerName is empty.
    Result<ResultSet> rows = SalesmanRows(db);
    if (!Kept(rows, db, error)) return false;
    QList<qint64> free;
    // Takes the first three free slots in the rows' own order and stops there.
    for (rows.value.First(); !rows.value.Eof() && free.size() < 3; rows.value.Next())
        if (rows.value.AsString(u"PowerName"_s).isEmpty()) free << rows.value.AsInteger(u"PowerIndex"_s);
    // Fewer than three free slots makes the whole fill fail before any salesman is written.
    if (free.size() < 3) {
        error = u"没有足够的空闲业务员位置"_s;
        return false;
    }
    // Each seed goes into the matching free slot with the shared demo password; the first refused
    // store stops the loop.
    for (int i = 0; i < 3; ++i) {
        const SalesmanSeed& seed = kSalesmen[i];
        SalesmanInput in;
        in.index = free[i];
        in.name = seed.name;
        in.key = kDemoPassword;
        in.picture = seed.picture;
        in.business = seed.business;
        in.finance = seed.finance;
        if (!Kept(StoreSalesman(db, in, false), db, error)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The demo business: an agency in one city that lets and sells houses and offers services.

enum class Profile {
    Tenant,       // rents through the agency: a sales bill for the rent every month
    Service,      // pays for single services
    BigBuyer,     // buys houses: large sales bills, little paid yet
    Buyer,        // buys one or two houses, partly paid
    Landlord,     // lets houses through the agency: a purchase bill every month
    BigDeveloper, // sells new flats through the agency: large purchase bills
    Developer,    // as above, smaller
    Depositor,    // left a deposit larger than the bills: the agency owes them
    Dormant,      // no documents in the period
};

// Who owns a customer: Zhang and Li map to the first two salesmen, the others to the two
// non-salesman user names.
enum Holder { Zhang, Li, Manager, Director };

// One fixed demo customer; its profile decides which bills and vouchers DemoBuilder plans for it.
struct CustomerSeed {
    const char16_t* name;
    const char16_t* contact; // nullptr: a private person, who is his own contact
    Profile profile;
    Holder owner;
    // Amount owed before the period; 0 is stored as empty text, anything else as its plain number
    // text.
    double openingDebt;
    const char16_t* remark;
};

// Order matters: a customer's index is its identity in the plans, and DemoBuilder draws random
// numbers customer by customer in this order, so inserting a row changes the data of every later
// customer.
const CustomerSeed kCustomers[] = {
    {u"杭州华远置业有限公司", u"陈国栋", Profile::BigBuyer, Director, 0, u"长期合作客户"},
    {u"浙江恒达贸易有限公司", u"刘明", Profile::Tenant, Zhang, 0, u""},
    {u"张建国", nullptr, Profile::Buyer, Zhang, 0, u""},
    {u"杭州天河物业管理有限公司", u"黄志刚", Profile::Landlord, Manager, 0, u"代管房源三十余套"},
    {u"王秀英", nullptr, Profile::Tenant, Li, 0, u""},
    {u"鹏程房地产开发有限公司", u"周海", Profile::BigDeveloper, Director, 0, u"新楼盘包销合作"},
    {u"李志强", nullptr, Profile::Service, Zhang, 0, u""},
    {u"西湖文化传媒有限公司", u"许静", Profile::Tenant, Li, 1200, u"写字楼租户"},
    {u"赵丽华", nullptr, Profile::Buyer, Li, 0, u"首套房"},
    {u"锦江装饰工程有限公司", u"邓永红", Profile::Landlord, Manager, 0, u""},
    {u"周文斌", nullptr, Profile::Tenant, Zhang, 0, u""},
    {u"金陵酒店管理有限公司", u"钱晓峰", Profile::BigBuyer, Manager, 5000, u"整层收购"},
    {u"吴晓燕", nullptr, Profile::Service, Li, 0, u""},
    {u"长江电子科技有限公司", u"朱立新", Profile::Tenant, Zhang, 0, u""},
    {u"孙建平", nullptr, Profile::Dormant, Manager, 8600, u"老客户，去年余款未结"},
    {u"滨海物流有限公司", u"徐峰", Profile::Tenant, Director, 0, u"仓库租赁"},
    {u"郑海涛", nullptr, Profile::Landlord, Li, 0, u"出租房东"},
    {u"山城餐饮有限公司", u"冯丽", Profile::Tenant, Zhang, 0, u"临街商铺"},
    {u"马玉兰", nullptr, Profile::Depositor, Li, 0, u""},
    {u"古城旅游开发有限公司", u"杨帆", Profile::Buyer, Director, 0, u""},
    {u"胡永康", nullptr, Profile::Tenant, Zhang, 0, u""},
    {u"杭州精工精密机械有限公司", u"谢文", Profile::Buyer, Manager, 0, u"厂房购置"},
    {u"林美玲", nullptr, Profile::Service, Li, 0, u""},
    {u"海韵家居有限公司", u"韩雪", Profile::Landlord, Manager, 0, u""},
    {u"何振东", nullptr, Profile::Dormant, Zhang, 0, u""},
    {u"湘江教育咨询有限公司", u"曾晓", Profile::Tenant, Li, 0, u"培训教室"},
    {u"高晓明", nullptr, Profile::Tenant, Manager, 0, u""},
    {u"中原建材有限公司", u"彭军", Profile::Developer, Director, 0, u""},
    {u"罗淑芬", nullptr, Profile::Depositor, Zhang, 0, u""},
    {u"鹭岛进出口有限公司", u"蔡红", Profile::Service, Manager, 0, u""},
    {u"梁伟", nullptr, Profile::Tenant, Li, 300, u""},
    {u"宋佳怡", nullptr, Profile::Buyer, Zhang, 0, u"改善型住房"},
    {u"北方重工配件厂", u"董国庆", Profile::Landlord, Manager, 0, u""},
    {u"唐建军", nullptr, Profile::Tenant, Director, 0, u""},
    {u"韩冰", nullptr, Profile::Service, Zhang, 0, u""},
    {u"春城花卉有限公司", u"袁芳", Profile::Tenant, Li, 0, u""},
    {u"冯晓东", nullptr, Profile::Dormant, Manager, 2500, u""},
    {u"星海广告有限公司", u"潘越", Profile::Service, Director, 0, u""},
    {u"曹丽", nullptr, Profile::Tenant, Manager, 0, u""},
    {u"华东建设工程集团有限公司第三分公司", u"程刚", Profile::Landlord, Director, 0, u"项目部宿舍"},
    {u"Tom O'Brien", u"Tom", Profile::Tenant, Zhang, 0, u"外籍客户，英文合同"},
};
// Size of the table, the loop bound wherever customers are walked.
constexpr int kCustomerCount = int(std::size(kCustomers));

const char16_t* const kDistricts[] = {u"西湖区", u"上城区", u"拱墅区", u"滨江区", u"余杭区", u"萧山区"};
const char16_t* const kRoads[] = {u"文三路",   u"教工路",   u"延安路", u"解放路", u"凤起路", u"天目山路",
                                  u"莫干山路", u"江南大道", u"滨盛路", u"庆春路", u"学院路", u"古墩路"};
const char16_t* const kEstates[] = {u"翠苑一区", u"嘉绿苑",   u"城西银泰城", u"万家花园",
                                    u"金色海岸", u"和睦新村", u"星洲花园",   u"九堡家苑"};

// Maps a holder to the user name stored as owner or keeper.
QString OwnerName(Holder o) {
    switch (o) {
    case Zhang:
        return kSalesmen[0].name;
    case Li:
        return kSalesmen[1].name;
    case Manager:
        return kManager;
    case Director:
        return kDirector;
    }
    // Reached only with a value outside the enum; falls back to the manager.
    return kManager;
}

// Indexes the remark tables and ReasonOption's preferred names, so the order Rental, Sale, Service
// must stay.
enum Reason { Rental, Sale, Service };

struct AccountSeed {
    const char16_t* name;
    double base;
    // When above 0, the opening amount is chosen so that the account holds this much
    // today, whatever the vouchers of the period add up to.
    double balanceToday;
    // When true the account is created in the third salesman's name instead of the manager's.
    bool ownedBySalesman;
};

// Cash, three bank accounts and a petty-cash box kept by the finance salesman. The
// balances today land in each icon band: cash below 30000, the construction bank
// between 30000 and 100000, the other banks above.
const AccountSeed kAccounts[] = {
    {u"现金", 5000, 0, false},      {u"工商银行", 60000, 0, false}, {u"建设银行", 0, 65000, false},
    {u"农业银行", 10000, 0, false}, {u"业务备用金", 6000, 0, true},
};
// Indexes kAccounts in its order; the net sums and each booking's slot depend on the two matching.
enum AccountSlot { Cash, Icbc, Ccb, Abc, Petty };

// One planned bill; serial and key are filled in while storing.
struct BillPlan {
    int customer;
    QDate date;
    bool sale;
    Reason reason;
    double amount; // unsigned
    QString man;
    int order; // creation order, to keep sorting stable
    QString serial;
    // Key returned by StoreNewBill; 0 until the bill is stored, then used to link its vouchers.
    qint64 key = 0;
};

// One planned voucher, linked to a bill by index into the bill plans, not by stored key.
struct VoucherPlan {
    int customer;
    int bill; // index into the bill plans, -1 for none
    QDate date;
    bool income;
    Reason reason;
    double amount; // unsigned
    QString type;  // preferred option of list 2
    QString remark;
    QString man;
    // Creation order, also the salt when the type and token options fall back.
    int order;
};

// Plans the demo period in memory before anything is stored: the customers' bills, the vouchers
// that pay them, and their dates, amounts and keepers.
class DemoBuilder {
public:
    // The period covers four months ending today: start is today four months back plus one day, so
    // today on the 17th gives a start on the 18th. The fixed seed makes a plan for the same day
    // repeat exactly.
    explicit DemoBuilder(const QDate& today)
        : m_today(today), m_start(today.addMonths(-4).addDays(1)), m_rng(20240517) {}

    // Customers first in table order, then today's fixed documents; each step consumes random
    // draws, so this order shapes every later value.
    void Plan() {
        for (int c = 0; c < kCustomerCount; ++c)
            PlanCustomer(c);
        PlanToday();
    }

    std::vector<BillPlan>& Bills() { return m_bills; }
    std::vector<VoucherPlan>& Vouchers() { return m_vouchers; }
    // Hands out the builder's own generator, so WriteDemo's later choices continue its sequence
    // instead of restarting it.
    Rng& Random() { return m_rng; }

private:
    QDate RandomDate(const QDate& from, const QDate& to) {
        // A reversed range collapses to span 0, so the result is then from itself.
        const qint64 span = std::max<qint64>(0, from.daysTo(to));
        return from.addDays(m_rng.Int(0, int(span)));
    }
    // Keeps instalments that would fall after today on today.
    QDate Cap(const QDate& d) const { return d > m_today ? m_today : d; }

    // Salesman-owned customers always have their owner on the bill, director-owned ones the
    // director on 70% of bills and the manager otherwise, manager-owned ones the manager.
    QString BillMan(int c) {
        const Holder o = kCustomers[c].owner;
        if (o == Zhang || o == Li) return OwnerName(o);
        if (o == Director) return m_rng.Chance(0.7) ? kDirector : kManager;
        return kManager;
    }
    // Picks who records a payment from the bill's man and the customer's owner.
    QString VoucherMan(int c, const QString& billMan) {
        if (billMan == kSalesmen[0].name) return billMan; // 张伟 also keeps the books of his bills
        // For Li-owned customers, half the time the third salesman; otherwise the draw falls
        // through to the 80/20 split between manager and third salesman.
        if (kCustomers[c].owner == Li && m_rng.Chance(0.5)) return kSalesmen[2].name;
        return m_rng.Chance(0.8) ? kManager : kSalesmen[2].name;
    }

    int AddBill(int c, const QDate& date, bool sale, Reason reason, double amount) {
        // The bill's man is drawn here, so each AddBill also consumes random draws through
        // BillMan.
        m_bills.push_back({c, date, sale, reason, amount, BillMan(c), int(m_bills.size()), {}, 0});
        return int(m_bills.size()) - 1;
    }

    void AddVoucher(int c, int bill, const QDate& date, bool income, Reason reason, double amount,
                    const QString& type, const QString& remark) {
        // A voucher without a bill is judged against the customer's owner name instead of a bill
        // man.
        const QString billMan = bill >= 0 ? m_bills[size_t(bill)].man : OwnerName(kCustomers[c].owner);
        m_vouchers.push_back({c, bill, Cap(date), income, reason, amount, type, remark,
                              VoucherMan(c, billMan), int(m_vouchers.size())});
    }

    // Pays fraction of a bill in one to three instalments after its date. Instalments are
    // rounded to the unit, the last one takes the rest so a full payment is exact.
    void Pay(int bill, double fraction, int instalments) {
        // The bill's amount is unsigned; its sale flag decides whether each instalment is income
        // or expense.
        const BillPlan b = m_bills[size_t(bill)];
        // Rounding unit: 100 for bills from 20000 up, else 10.
        const double unit = b.amount >= 20000 ? 100 : 10;
        // A full payment takes the exact amount; a part payment rounds, so 60000 at fraction 0.25
        // gives 15000. A fraction too small to reach half a unit rounds to 0 and nothing is paid.
        double total = fraction >= 1 ? b.amount : std::round(b.amount * fraction / unit) * unit;
        if (total <= 0) return;
        QDate date = b.date;
        double left = total;
        // Example with 4800 in two instalments: the first is 2400 times a factor in [0.7, 1.2),
        // rounded to tens, say 2640; the last takes the remaining 2160 and gets the final-payment
        // remark.
        for (int i = 0; i < instalments && left > 0; ++i) {
            const bool last = i == instalments - 1;
            double part =
                last ? left : std::round(total / instalments * m_rng.Between(0.7, 1.2) / unit) * unit;
            // A rounded instalment can exceed what is left; it is cut to the remainder, which can
            // end the loop early with left at 0.
            part = std::min(part, left);
            if (part <= 0) continue;
            // The first instalment comes 0 to 6 days after the bill, each later one 5 to 24 days
            // after the previous.
            date = date.addDays(i == 0 ? m_rng.Int(0, 6) : m_rng.Int(5, 24));
            // An instalment that would fall after today, and all after it, stay unpaid, so the
            // bill remains partly open.
            if (date > m_today) return; // not paid yet
            left -= part;
            QString type, remark;
            const bool many = instalments > 1;
            switch (b.reason) {
            case Sale:
                type = many && i == 0 ? u"定金"_s : u"房款"_s;
                break;
            case Rental:
                type = many && i == 0 ? u"押金"_s : u"房款"_s;
                break;
            case Service:
                type = u"中介费"_s;
                break;
            }
            // The remark follows the instalment's place: a single payment is marked paid at once
            // or part payment, the first of several a down payment, the last of a full payment the
            // final payment, and others their ordinal, as i = 1 gives period 2.
            if (!many)
                remark = fraction >= 1 ? u"一次付清"_s : u"部分付款"_s;
            else if (i == 0)
                remark = u"首付"_s;
            else if (left <= 0 && fraction >= 1)
                remark = u"尾款"_s;
            else
                remark = u"第%1期"_s.arg(i + 1);
            AddVoucher(b.customer, bill, date, b.sale, b.reason, part, type, remark);
        }
    }

    // Full payment most of the time, otherwise part or nothing.
    void PayUsually(int bill, double full, double part) {
        // One draw splits the range: below full pays in full (one instalment 80% of the time, else
        // two), the next band of width part pays 30 to 70% at once, the remainder leaves the bill
        // unpaid. With full 0.8 and part 0.15, 5% of bills stay open.
        const double roll = m_rng.Unit();
        if (roll < full)
            Pay(bill, 1.0, m_rng.Chance(0.8) ? 1 : 2);
        else if (roll < full + part)
            Pay(bill, m_rng.Between(0.3, 0.7), 1);
    }

    void PlanCustomer(int c) {
        // A customer with a contact is a company; companies get larger rents.
        const bool company = kCustomers[c].contact != nullptr;
        switch (kCustomers[c].profile) {
        case Profile::Tenant: {
            // Rent falls due monthly from a start in the first weeks of the period.
            const double rent = company ? m_rng.Int(30, 120) * 100 : m_rng.Int(15, 45) * 100;
            // Rent starts within 35 days of the period start and repeats monthly 2 to 5 times,
            // never past today.
            QDate d = m_start.addDays(m_rng.Int(0, 35));
            const int months = m_rng.Int(2, 5);
            for (int k = 0; k < months && d <= m_today; ++k, d = d.addMonths(1)) {
                // Bills dated within 20 days of today are paid in full only 40% of the time
                // instead of 80%.
                const int bill = AddBill(c, d, true, Rental, rent);
                // The latest rent is more often still open.
                PayUsually(bill, d.daysTo(m_today) < 20 ? 0.4 : 0.8, 0.15);
            }
            break;
        }
        case Profile::Service: {
            const int n = m_rng.Int(2, 4);
            for (int k = 0; k < n; ++k) {
                double fee = m_rng.Int(50, 300) * 10;
                // A quarter of the fees get an extra half unit, so some amounts are not whole,
                // such as 1230.5.
                if (m_rng.Chance(0.25)) fee += 0.5;
                const int bill = AddBill(c, RandomDate(m_start, m_today), true, Service, fee);
                PayUsually(bill, 0.6, 0.2);
            }
            if (m_rng.Chance(0.4)) // a consultation paid on the spot, without a bill
                AddVoucher(c, -1, RandomDate(m_start, m_today), true, Service, m_rng.Int(20, 80) * 10,
                           u"中介费"_s, u"咨询费"_s);
            break;
        }
        case Profile::BigBuyer: {
            const int n = m_rng.Int(2, 3);
            for (int k = 0; k < n; ++k) {
                // Sales dated at least 10 days before today, 55000 to 120000 in hundreds, with
                // only 15 to 35% paid.
                const int bill = AddBill(c, RandomDate(m_start, m_today.addDays(-10)), true, Sale,
                                         m_rng.Int(550, 1200) * 100);
                Pay(bill, m_rng.Between(0.15, 0.35), m_rng.Int(1, 2));
            }
            // A service bill with no payment at all.
            AddBill(c, RandomDate(m_start, m_today), true, Service, m_rng.Int(100, 300) * 10);
            break;
        }
        case Profile::Buyer: {
            const int n = m_rng.Int(1, 2);
            for (int k = 0; k < n; ++k) {
                // One house costs 45000 to 90000; with two houses each costs less, 23000 to 45000.
                const double price = n == 1 ? m_rng.Int(450, 900) * 100 : m_rng.Int(230, 450) * 100;
                const int bill = AddBill(c, RandomDate(m_start, m_today.addDays(-5)), true, Sale, price);
                Pay(bill, m_rng.Between(0.2, 0.45), m_rng.Int(1, 3));
            }
            break;
        }
        case Profile::Landlord: {
            const double rent = m_rng.Int(30, 120) * 100;
            QDate d = m_start.addDays(m_rng.Int(0, 30));
            const int months = m_rng.Int(2, 5);
            // Purchase bills: the agency pays the landlord monthly, on the tenant schedule but
            // starting within 30 days.
            for (int k = 0; k < months && d <= m_today; ++k, d = d.addMonths(1)) {
                const int bill = AddBill(c, d, false, Rental, rent);
                PayUsually(bill, 0.65, 0.25);
            }
            if (m_rng.Chance(0.3))
                AddVoucher(c, -1, RandomDate(m_start, m_today), false, Rental, m_rng.Int(10, 40) * 100,
                           u"押金"_s, u"退还押金"_s);
            break;
        }
        case Profile::BigDeveloper:
        case Profile::Developer: {
            const bool big = kCustomers[c].profile == Profile::BigDeveloper;
            const int n = big ? 3 : 2;
            for (int k = 0; k < n; ++k) {
                // Big developers get three bills of 45000 to 80000 paid 40 to 70%, others two of
                // 18000 to 25000 paid 50 to 90%.
                const double price = big ? m_rng.Int(450, 800) * 100 : m_rng.Int(180, 250) * 100;
                const int bill = AddBill(c, RandomDate(m_start, m_today.addDays(-3)), false, Sale, price);
                Pay(bill, big ? m_rng.Between(0.4, 0.7) : m_rng.Between(0.5, 0.9), m_rng.Int(1, 3));
            }
            break;
        }
        case Profile::Depositor: {
            // A rent bill at least 20 days old, paid in full, plus a separate deposit voucher
            // linked to no bill.
            const int bill =
                AddBill(c, RandomDate(m_start, m_today.addDays(-20)), true, Rental, m_rng.Int(20, 40) * 100);
            Pay(bill, 1.0, 1);
            // The deposit lands 0 to 3 days after the bill date; being unlinked, it adds to the
            // customer's received money without changing the bill's state.
            AddVoucher(c, -1, m_bills[size_t(bill)].date.addDays(m_rng.Int(0, 3)), true, Rental,
                       m_rng.Int(30, 80) * 100, u"押金"_s, u"租房押金"_s);
            break;
        }
        case Profile::Dormant:
            break;
        }
    }

    // Finds a fixed customer by name; an unknown name falls back to index 0 instead of failing, so
    // renaming a table row moves PlanToday's documents to the first customer.
    int CustomerByName(const char16_t* name) const {
        for (int c = 0; c < kCustomerCount; ++c)
            if (QStringView(kCustomers[c].name) == QStringView(name)) return c;
        return 0;
    }

    // Documents on the working day and early in its month, so the day and month pages of a
    // fresh demo are never empty.
    void PlanToday() {
        // First day of today's month; when today is the 1st these documents share today's date.
        const QDate first(m_today.year(), m_today.month(), 1);
        const int tenant = CustomerByName(u"浙江恒达贸易有限公司");
        const int landlord = CustomerByName(u"杭州天河物业管理有限公司");
        const int service = CustomerByName(u"李志强");
        const int consult = CustomerByName(u"吴晓燕");
        const int owner = CustomerByName(u"郑海涛");
        const int monthTenant = CustomerByName(u"周文斌");
        const int monthLandlord = CustomerByName(u"北方重工配件厂");

        // A month-start rent paid in full, and a landlord bill half paid, 5000 of 9800.
        int bill = AddBill(monthTenant, first, true, Rental, 2600);
        AddVoucher(monthTenant, bill, first, true, Rental, 2600, u"房款"_s, u"一次付清"_s);
        bill = AddBill(monthLandlord, first, false, Rental, 9800);
        AddVoucher(monthLandlord, bill, first, false, Rental, 5000, u"房款"_s, u"部分付款"_s);

        // Today's documents: a rent bill with a 2000 deposit of 4800, a fully paid purchase, an
        // unpaid service bill, and two vouchers with no bill, one income and one expense.
        bill = AddBill(tenant, m_today, true, Rental, 4800);
        AddVoucher(tenant, bill, m_today, true, Rental, 2000, u"定金"_s, u"首付"_s);
        bill = AddBill(landlord, m_today, false, Rental, 6500);
        AddVoucher(landlord, bill, m_today, false, Rental, 6500, u"房款"_s, u"一次付清"_s);
        AddBill(service, m_today, true, Service, 800);
        AddVoucher(consult, -1, m_today, true, Service, 600, u"中介费"_s, u"咨询费"_s);
        AddVoucher(owner, -1, m_today, false, Rental, 1500, u"押金"_s, u"退还押金"_s);
    }

    // Period bounds; every planned bill date lies between them, and Cap holds voucher dates to
    // today.
    QDate m_today, m_start;
    Rng m_rng;
    std::vector<BillPlan> m_bills;
    std::vector<VoucherPlan> m_vouchers;
};

const char16_t* const kRentalRemarks[] = {u"两室一厅，月付", u"写字楼租赁，押一付三", u"商铺续租",
                                          u"精装一居室", u"合租单间"};
const char16_t* const kSaleRemarks[] = {u"二手房买卖，含过户代办", u"新房认购", u"学区房交易", u"按揭办理中",
                                        u"全款购房"};
const char16_t* const kServiceRemarks[] = {u"贷款代办服务", u"产权过户咨询", u"租赁合同公证", u"房屋评估"};

QString BillRemark(Rng& rng, Reason reason) {
    // Sixty percent of bills get a remark drawn from the table for their reason, the rest none;
    // one draw is consumed either way, two with a remark.
    if (!rng.Chance(0.6)) return {};
    switch (reason) {
    case Rental:
        return QString::fromUtf16(kRentalRemarks[rng.Int(0, int(std::size(kRentalRemarks)) - 1)]);
    case Sale:
        return QString::fromUtf16(kSaleRemarks[rng.Int(0, int(std::size(kSaleRemarks)) - 1)]);
    case Service:
        return QString::fromUtf16(kServiceRemarks[rng.Int(0, int(std::size(kServiceRemarks)) - 1)]);
    }
    return {};
}

QString ReasonOption(const Options& o, Reason r) {
    static const QString names[] = {u"房屋租赁"_s, u"房屋买卖"_s, u"中介服务"_s};
    // Prefers the standard name for the reason; a list without it falls back by reason index.
    return Options::Choose(o.reasons, names[r], int(r));
}

// Which account a voucher goes through and the token that proves it.
QPair<AccountSlot, QString> ChooseAccount(Rng& rng, bool income, double amount) {
    // The token is the option text for how money moved; the amount picks the channel and the
    // account slot.
    const QString cash = u"现金"_s, transfer = u"转帐"_s, cheque = u"支票"_s;
    if (income) {
        // Income of 20000 and up goes to Icbc, 70% by transfer, else by cheque.
        if (amount >= 20000) return {Icbc, rng.Chance(0.7) ? transfer : cheque};
        if (amount >= 3000) return {rng.Chance(0.55) ? Icbc : Abc, transfer};
        // Small income: a quarter in cash, the rest by transfer to Abc.
        return rng.Chance(0.25) ? qMakePair(Cash, cash) : qMakePair(Abc, transfer);
    }
    // Expenses of 20000 and up leave Ccb, 60% by transfer, else by cheque.
    if (amount >= 20000) return {Ccb, rng.Chance(0.6) ? transfer : cheque};
    if (amount >= 3000) return {rng.Chance(0.5) ? Ccb : Abc, transfer};
    // Small expenses are paid in cash, 65% from Cash and the rest from Petty.
    return rng.Chance(0.65) ? qMakePair(Cash, cash) : qMakePair(Petty, cash);
}

// What every writer starts with: an empty database, its option lists, the four number rows
// (with the usual prefixes when a row is empty) and the salesmen.
bool StartWriting(Database& db, Options& options, SerialCounter (&serials)[4], QString& error) {
    // The emptiness check comes first, so a populated database is refused before options are read
    // or any salesman is written.
    if (!RequireEmpty(db, error)) return false;
    if (!ReadOptions(db, options, error)) return false;
    // Prefixes for Setting rows 1 to 4, which fill serials 0 to 3; the writers use these for sales
    // bills, purchase bills, income vouchers and expense vouchers.
    const QString prefixes[] = {u"XS"_s, u"CG"_s, u"SR"_s, u"ZC"_s};
    for (int i = 0; i < 4; ++i)
        if (!ReadSerial(db, i + 1, prefixes[i], serials[i], error)) return false;
    // Salesmen are written last, after every read has succeeded.
    return FillSalesmen(db, error);
}

// Writes the demo: agency details, five accounts, the customers, then bills and vouchers each in
// date order.
bool WriteDemo(Database& db, const QDate& today, QString& error) {
    Options options;
    SerialCounter serials[4];
    if (!StartWriting(db, options, serials, error)) return false;
    // The agency's own details, as its printouts show them (no seal picture).
    const AgencyDetails agency{u"安居房产经纪服务部"_s,  u"杭州市西湖区文三路90号"_s,
                               u"0571-88886666"_s,       u"中国工商银行杭州文三路支行"_s,
                               u"1202021109900012345"_s, {}};
    // Stored with no earlier agency record, in the manager's name.
    if (!Kept(StoreAgency(db, agency, std::nullopt, kManager), db, error)) return false;

    DemoBuilder builder(today);
    builder.Plan();
    // Continues the builder's sequence, so every later draw depends on the whole plan.
    Rng& rng = builder.Random();

    // Each voucher's account, token and keeper, chosen first so the accounts' opening
    // amounts can follow from them.
    struct Booking {
        AccountSlot slot;
        QString token, man;
    };
    std::vector<Booking> bookings;
    // Signed sum of planned vouchers per account: income adds, expense subtracts.
    double net[std::size(kAccounts)] = {};
    for (const VoucherPlan& v : builder.Vouchers()) {
        // Drawn for every voucher in plan order, before any customer is written; bookings is
        // indexed by plan index, not by the later date order.
        auto [slot, token] = ChooseAccount(rng, v.income, v.amount);
        // The petty-cash box is kept by its owner.
        bookings.push_back({slot, token, slot == Petty ? kSalesmen[2].name : v.man});
        net[slot] += v.income ? v.amount : -v.amount;
    }

    // Accounts must exist before any voucher names them.
    for (size_t i = 0; i < std::size(kAccounts); ++i) {
        const AccountSeed& a = kAccounts[i];
        AccountInput in;
        in.name = QString::fromUtf16(a.name);
        // For an account with a target, the opening amount is the target minus the period's net,
        // floored at 0: net -12000 and target 65000 give 77000, so the account ends at 65000. A
        // net above the target leaves it higher.
        in.base = a.balanceToday > 0 ? std::max(0.0, a.balanceToday - net[i]) : a.base;
        if (!Kept(StoreNewAccount(db, in, a.ownedBySalesman ? kSalesmen[2].name : kManager), db, error))
            return false;
        // Each account is also checked through VoucherAccount right after creation; a failure
        // stops the fill.
        if (!Kept(VoucherAccount(db, in.name), db, error)) return false;
    }

    // Customers, with telephone numbers and addresses in the agency's city.
    for (int c = 0; c < kCustomerCount; ++c) {
        const CustomerSeed& s = kCustomers[c];
        const bool company = s.contact != nullptr;
        // The district is drawn for every customer, even one left without an address.
        const QString district = QString::fromUtf16(kDistricts[rng.Int(0, int(std::size(kDistricts)) - 1)]);
        QString address;
        if (company)
            address = u"杭州市%1%2%3号"_s
                          .arg(district, QString::fromUtf16(kRoads[rng.Int(0, int(std::size(kRoads)) - 1)]))
                          .arg(rng.Int(1, 480));
        else if (rng.Chance(0.8))
            address =
                u"杭州市%1%2%3幢%4单元%5室"_s
                    .arg(district, QString::fromUtf16(kEstates[rng.Int(0, int(std::size(kEstates)) - 1)]))
                    .arg(rng.Int(1, 30))
                    .arg(rng.Int(1, 4))
                    .arg(rng.Int(1, 18) * 100 + rng.Int(1, 4));
        // Companies always get a landline, private persons 30% of the time.
        const QString phone =
            company || rng.Chance(0.3) ? u"0571-8%1"_s.arg(rng.Int(1000000, 9999999)) : QString();
        // A mobile number joins a three-digit prefix to eight random digits.
        static const int mobilePrefixes[] = {130, 131, 135, 136, 137, 138, 139, 150,
                                             152, 158, 159, 177, 186, 188, 189};
        const QString mobile =
            rng.Chance(company ? 0.7 : 0.95)
                ? u"%1%2"_s.arg(mobilePrefixes[rng.Int(0, int(std::size(mobilePrefixes)) - 1)])
                      .arg(rng.Int(10000000, 99999999))
                : QString();
        const QString fax =
            company && rng.Chance(0.4) ? u"0571-8%1"_s.arg(rng.Int(1000000, 9999999)) : QString();
        // Mail addresses use the customer's 1-based position under the reserved example.com
        // domain.
        const QString mail = company && rng.Chance(0.5) ? u"office%1@example.com"_s.arg(c + 1) : QString();
        CustomerInput in;
        in.name = QString::fromUtf16(s.name);
        // A private person is stored as his own contact.
        in.contact = company ? QString::fromUtf16(s.contact) : in.name;
        in.phone = phone;
        in.handPhone = mobile;
        in.fax = fax;
        in.email = mail;
        in.address = address;
        in.remark = QString::fromUtf16(s.remark);
        // A zero opening debt is stored as empty text.
        in.openingDebt = s.openingDebt != 0 ? QString::number(s.openingDebt) : QString();
        // Stored under the owner's user name; the first refused store ends the fill.
        if (!Kept(StoreNewCustomer(db, in, OwnerName(s.owner)), db, error)) return false;
    }

    // A bill's progress follows from what its vouchers pay.
    std::vector<BillPlan>& bills = builder.Bills();
    std::vector<VoucherPlan>& vouchers = builder.Vouchers();
    // Totals the planned payments per bill, so a bill's state reflects exactly the vouchers
    // planned for it.
    std::vector<double> paid(bills.size(), 0.0);
    for (const VoucherPlan& v : vouchers)
        if (v.bill >= 0) paid[size_t(v.bill)] += v.amount;
    const auto stateOf = [&](size_t i) {
        // Paid in full, allowing half a cent for floating sums, gives the completed state; the
        // salts 2, 1 and 0 keep fallback picks apart on a changed list.
        if (paid[i] >= bills[i].amount - 0.005) return Options::Choose(options.states, u"已完成"_s, 2);
        // Any payment, or any rent bill even unpaid, counts as signed; an unpaid sale or service
        // bill stays under negotiation.
        if (paid[i] > 0 || bills[i].reason == Rental) return Options::Choose(options.states, u"已签约"_s, 1);
        return Options::Choose(options.states, u"洽谈中"_s, 0);
    };

    // Bills in date order, numbered in that order.
    std::vector<int> billOrder(bills.size());
    for (size_t i = 0; i < bills.size(); ++i)
        billOrder[i] = int(i);
    // A stable sort keeps creation order among bills of the same day, so numbering repeats from
    // run to run.
    std::stable_sort(billOrder.begin(), billOrder.end(),
                     [&](int a, int b) { return bills[size_t(a)].date < bills[size_t(b)].date; });
    for (int i : billOrder) {
        BillPlan& b = bills[size_t(i)];
        // Sales and purchase bills draw from separate series, so each series rises with date.
        b.serial = serials[b.sale ? 0 : 1].Next();
        BillInput in;
        in.kind = b.sale ? BillKind::Sales : BillKind::Purchase;
        in.serial = b.serial;
        in.customer = QString::fromUtf16(kCustomers[b.customer].name);
        in.amount = FormatAmount(b.amount); // as a clerk types it
        in.created = b.date;
        // 15% of bills dated before today are recorded a day after creation; today's bills never
        // are, so no record date lies in the future. The draw happens for every bill.
        in.recorded = rng.Chance(0.15) && b.date < today ? b.date.addDays(1) : b.date;
        in.reason = ReasonOption(options, b.reason);
        in.state = stateOf(size_t(i));
        in.remark = BillRemark(rng, b.reason);
        in.man = b.man;
        // Its key is kept on the plan so the vouchers stored next can point at it.
        const Result<qint64> key = StoreNewBill(db, in, std::nullopt);
        if (!Kept(key, db, error)) return false;
        b.key = key.value;
    }

    // Vouchers in date order, numbered in that order.
    std::vector<int> voucherOrder(vouchers.size());
    for (size_t i = 0; i < vouchers.size(); ++i)
        voucherOrder[i] = int(i);
    // Same ordering as the bills, with creation order breaking ties.
    std::stable_sort(voucherOrder.begin(), voucherOrder.end(),
                     [&](int a, int b) { return vouchers[size_t(a)].date < vouchers[size_t(b)].date; });
    for (int i : voucherOrder) {
        const VoucherPlan& v = vouchers[size_t(i)];
        // Bookings were built in plan order, so they are looked up by the plan index i.
        const Booking& booking = bookings[size_t(i)];
        VoucherInput in;
        in.kind = v.income ? VoucherKind::Income : VoucherKind::Expense;
        // Income and expense vouchers number from their own series.
        in.serial = serials[v.income ? 2 : 3].Next();
        // 0 marks a voucher with no bill; a linked bill's key is already set, since every bill was
        // stored above.
        in.bill = v.bill >= 0 ? bills[size_t(v.bill)].key : 0;
        in.account = QString::fromUtf16(kAccounts[booking.slot].name);
        in.created = v.date;
        in.recorded = v.date;
        in.customer = QString::fromUtf16(kCustomers[v.customer].name);
        in.reason = ReasonOption(options, v.reason);
        in.amount = FormatAmount(v.amount);
        // A changed option list falls back by the voucher's creation order.
        in.type = Options::Choose(options.types, v.type, v.order);
        in.token = Options::Choose(options.tokens, booking.token, v.order);
        in.remark = v.remark;
        in.man = booking.man;
        if (!Kept(StoreNewVoucher(db, in), db, error)) return false;
    }
    // Each store recorded its number as its kind's last.
    return true;
}

// ---------------------------------------------------------------------------------------

bool WriteBulk(Database& db, int customers, int bills, int vouchers, const QDate& today, QString& error) {
    // At least one customer is needed because every bill and voucher picks one by index; zero
    // bills or vouchers is allowed.
    if (customers < 1 || bills < 0 || vouchers < 0) {
        error = u"客户数至少为 1，单据数不得为负"_s;
        return false;
    }
    Options options;
    SerialCounter serials[4];
    if (!StartWriting(db, options, serials, error)) return false;

    // Fixed seed: equal counts, today and option lists give equal rows.
    Rng rng(7177);
    const QString men[] = {kSalesmen[0].name, kSalesmen[1].name, kSalesmen[2].name, kManager, kDirector};
    const QString bulkAccounts[] = {u"现金"_s, u"工商银行"_s, u"建设银行"_s, u"农业银行"_s};
    std::vector<qint64> accountKeys;
    for (const QString& name : bulkAccounts) {
        // Each account starts at 50000; the key from VoucherAccount is what the voucher rows bind.
        if (!Kept(StoreNewAccount(db, {name, 50000.0}, kManager), db, error)) return false;
        const Result<qint64> key = VoucherAccount(db, name);
        if (!Kept(key, db, error)) return false;
        accountKeys.push_back(key.value);
    }

    // A million documents go through statements prepared once; each store would prepare its
    // statements and record its number again for every row, several times slower. The stored
    // amounts still come from the domain's rules.
    const int width = std::max(5, int(QString::number(customers).size()));
    // Names carry the number zero-padded to at least five digits, or to the digit count of
    // customers: 123456 customers give width 6 and names ending 000001 to 123456.
    std::vector<QString> names(static_cast<size_t>(customers));
    // Prepared once here; a failed prepare already fills error.
    Statement insertCustomer(db, kCustomerColumns, error);
    for (int c = 0; c < customers; ++c) {
        names[size_t(c)] = u"客户%1"_s.arg(c + 1, width, 10, QChar(u'0'));
        // Opening debt is 0 to 2000 in hundreds; owners rotate through the five user names by
        // index.
        insertCustomer.Run(
            {names[size_t(c)], u"联系人%1"_s.arg(c + 1), u"0571-8%1"_s.arg(rng.Int(1000000, 9999999)),
             u"13%1"_s.arg(rng.Int(100000000, 999999999)), QString(), QString(), QString(),
             u"杭州市测试路%1号"_s.arg(c + 1), QString(), double(rng.Int(0, 20) * 100), men[c % 5]});
        // The shared error string is the only failure signal Run gives.
        if (!error.isEmpty()) return false;
    }

    struct BulkBill {
        qint64 key;
        int customer;
        bool sale;
        double amount;
        QDate date;
    };
    std::vector<BulkBill> made;
    // Kept in memory so vouchers can link to a random bill and copy its customer, kind and date.
    made.reserve(size_t(bills));
    Statement insertBill(db, kBillColumns, error);
    for (int i = 0; i < bills; ++i) {
        const int c = rng.Int(0, customers - 1);
        const BillKind kind = rng.Chance(0.65) ? BillKind::Sales : BillKind::Purchase;
        const bool sale = kind == BillKind::Sales;
        // 50 to 20000 in tens; the stored sum comes from StoredBillSum for the kind.
        const double amount = rng.Int(5, 2000) * 10;
        // Within the last 365 days, today included; created and recorded dates are the same.
        const QDate date = today.addDays(-rng.Int(0, 364));
        // With an empty option list value() returns empty text, so rows still insert with a blank
        // reason or state.
        const qint64 key = insertBill.Run(
            {Text(kind), serials[sale ? 0 : 1].Next(), names[size_t(c)], StoredBillSum(kind, amount),
             Iso(date), Iso(date),
             options.reasons.value(rng.Int(0, int(std::max<qsizetype>(1, options.reasons.size())) - 1)),
             options.states.value(rng.Int(0, int(std::max<qsizetype>(1, options.states.size())) - 1)),
             QString(), men[rng.Int(0, 4)]});
        if (!error.isEmpty()) return false;
        made.push_back({key, c, sale, amount, date});
    }

    Statement insertMoney(db, kMoneyColumns, error);
    for (int i = 0; i < vouchers; ++i) {
        qint64 billKey = 0;
        int c;
        bool income;
        double amount;
        QDate date;
        // 70% of vouchers pay an existing bill when there is one; the rest are free-standing with
        // random customer, direction and date.
        if (!made.empty() && rng.Chance(0.7)) {
            const BulkBill& b = made[size_t(rng.Int(0, int(made.size()) - 1))];
            billKey = b.key;
            c = b.customer;
            income = b.sale;
            // 20 to 100% of the bill, rounded to tens, at least 10.
            amount = std::max(10.0, std::round(b.amount * rng.Between(0.2, 1.0) / 10) * 10);
            // 0 to 20 days after the bill, but never after today.
            date = std::min(today, b.date.addDays(rng.Int(0, 20)));
        } else {
            c = rng.Int(0, customers - 1);
            income = rng.Chance(0.6);
            amount = rng.Int(1, 500) * 10;
            date = today.addDays(-rng.Int(0, 364));
        }
        const auto pick = [&](const QStringList& list) {
            return list.value(rng.Int(0, int(std::max<qsizetype>(1, list.size())) - 1));
        };
        // The in, out and sum columns come from the domain's rule for the kind rather than being
        // computed here.
        const StoredVoucherAmounts sums =
            StoredVoucherSums(income ? VoucherKind::Income : VoucherKind::Expense, amount);
        // The account is random among the four bulk accounts; the serial comes from the income or
        // expense series.
        insertMoney.Run({accountKeys[size_t(rng.Int(0, int(accountKeys.size()) - 1))], billKey, Iso(date),
                         Iso(date), names[size_t(c)], pick(options.reasons), sums.in, sums.out, sums.sum,
                         pick(options.types), pick(options.tokens), QString(), serials[income ? 2 : 3].Next(),
                         men[rng.Int(0, 4)]});
        if (!error.isEmpty()) return false;
    }

    // Each kind's last number, as the stores record it.
    const int rows[] = {NumberRow(BillKind::Sales), NumberRow(BillKind::Purchase),
                        NumberRow(VoucherKind::Income), NumberRow(VoucherKind::Expense)};
    // Writes each series' last number; a kind with no rows written stores back the text read at
    // the start.
    for (int k = 0; k < 4; ++k)
        if (!TakeNumber(db, rows[k], serials[k].last, QString())) {
            error = db.LastError();
            return false;
        }
    return true;
}

// Runs fill inside db.Transaction; the filler's own message wins, else the database's last error,
// and a null error pointer discards both.
bool RunFiller(Database& db, QString* error, const std::function<bool(QString&)>& fill) {
    QString err;
    const bool ok = db.Transaction([&] { return fill(err); });
    if (!ok && error) *error = err.isEmpty() ? db.LastError() : err;
    return ok;
}

} // namespace

// An invalid date is rejected before the database is touched.
bool FillDemoData(Database& db, const QDate& today, QString* error) {
    if (!today.isValid()) {
        if (error) *error = u"日期无效"_s;
        return false;
    }
    return RunFiller(db, error, [&](QString& err) { return WriteDemo(db, today, err); });
}

// Same date guard and transaction wrapper as FillDemoData, around the bulk writer.
bool FillBulkData(Database& db, int customers, int bills, int vouchers, const QDate& today, QString* error) {
    if (!today.isValid()) {
        if (error) *error = u"日期无效"_s;
        return false;
    }
    return RunFiller(db, error,
                     [&](QString& err) { return WriteBulk(db, customers, bills, vouchers, today, err); });
}

} // namespace tev
