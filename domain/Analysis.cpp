#include "domain/Analysis.h"

#include "data/RawCell.h"
#include "domain/Kinds.h"
#include "rules/PublicFunction.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

using namespace Qt::StringLiterals;

namespace tev {

QStringList MeasureTexts() {
    return {u"应收款"_s, u"实收款"_s, u"未收款"_s, u"客户数目"_s, u"订单数目"_s};
}

QString GroupColumn(BillGroup group) {
    switch (group) {
    case BillGroup::Salesman:
        return u"BillMan"_s;
    case BillGroup::Reason:
        return u"BillReason"_s;
    case BillGroup::State:
        return u"BillState"_s;
    case BillGroup::Customer:
        break;
    }
    return u"BillUser"_s;
}

QStringList PeriodTexts() {
    return {u"日统计"_s, u"月统计"_s, u"年统计"_s};
}

QString PeriodLabel(ChartPeriod period, QDate date) {
    switch (period) {
    case ChartPeriod::Day:
        return date.toString(u"yyyy-M-d"_s);
    case ChartPeriod::Month:
        return u"%1-%2"_s.arg(date.year()).arg(date.month());
    case ChartPeriod::Year:
        break;
    }
    return QString::number(date.year());
}

namespace {

// A period as a number: the same number for every date of it.
qint64 PeriodKey(ChartPeriod period, QDate date) {
    switch (period) {
    case ChartPeriod::Day:
        return date.toJulianDay();
    case ChartPeriod::Month:
        return qint64(date.year()) * 12 + date.month() - 1;
    case ChartPeriod::Year:
        break;
    }
    return date.year();
}

QDate NextPeriod(ChartPeriod period, QDate date) {
    switch (period) {
    case ChartPeriod::Day:
        return date.addDays(1);
    case ChartPeriod::Month:
        return date.addMonths(1);
    case ChartPeriod::Year:
        break;
    }
    return date.addMonths(12);
}

// Texts met in a column, each numbered once in the order first met. Bytes are looked up as they
// come; bytes that make a text already numbered share its number, so that a number stands for
// the text exactly as the string comparisons of the definition see it.
class TextIds {
public:
    // The number of a non-empty text given as UTF-8.
    int OfBytes(QByteArrayView bytes) {
        const quint64 hash = Hash(bytes);
        const auto tag = quint32(hash >> 32);
        const std::array<quint64, 2> head = Head(bytes);
        if (m_slots.empty()) m_slots.resize(64);
        const size_t mask = m_slots.size() - 1;
        size_t i = size_t(hash) & mask;
        for (;; i = (i + 1) & mask) {
            const Slot slot = m_slots[i];
            if (slot.key < 0) break;
            if (slot.tag != tag) continue;
            const Key& key = m_keys[size_t(slot.key)];
            if (key.size == bytes.size() && key.head == head &&
                (bytes.size() <= 16 || std::memcmp(m_bytes.data() + key.offset + 16, bytes.data() + 16,
                                                   size_t(bytes.size() - 16)) == 0))
                return key.id;
        }
        const int id = Of(QString::fromUtf8(bytes));
        m_slots[i] = {tag, int(m_keys.size())};
        m_keys.push_back({m_bytes.size(), bytes.size(), id, hash, head});
        m_bytes.append(bytes.data(), size_t(bytes.size()));
        if (m_keys.size() * 2 > m_slots.size()) Grow();
        return id;
    }
    int Of(const QString& text) {
        auto it = m_ids.constFind(text);
        if (it != m_ids.constEnd()) return *it;
        const int id = int(m_texts.size());
        m_ids.insert(text, id);
        m_texts.push_back(text);
        return id;
    }
    // The text of a number; empty for -1 (no text).
    const QString& Text(int id) const {
        static const QString none;
        return id < 0 ? none : m_texts[size_t(id)];
    }
    int Count() const { return int(m_texts.size()); }

private:
    // A slot of the table: the high half of its key's hash and the key's place (-1: free).
    struct Slot {
        quint32 tag = 0;
        int key = -1;
    };
    struct Key {
        size_t offset;
        qsizetype size;
        int id;
        quint64 hash;
        std::array<quint64, 2> head; // the first sixteen bytes, zeros after the end
    };
    static std::array<quint64, 2> Head(QByteArrayView bytes) {
        std::array<quint64, 2> head{};
        std::memcpy(head.data(), bytes.data(), size_t(std::min<qsizetype>(bytes.size(), 16)));
        return head;
    }
    static quint64 Hash(QByteArrayView bytes) {
        // Eight bytes at a time, each step mixed by a multiplication.
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(bytes.size());
        const char* p = bytes.data();
        qsizetype left = bytes.size();
        for (; left >= 8; p += 8, left -= 8) {
            quint64 chunk;
            std::memcpy(&chunk, p, 8);
            h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        if (left > 0) {
            quint64 chunk = 0;
            for (qsizetype i = 0; i < left; ++i)
                chunk |= quint64(quint8(p[i])) << (8 * i);
            h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        return h;
    }
    void Grow() {
        m_slots.assign(m_slots.size() * 2, Slot());
        const size_t mask = m_slots.size() - 1;
        for (size_t k = 0; k < m_keys.size(); ++k) {
            size_t i = size_t(m_keys[k].hash) & mask;
            while (m_slots[i].key >= 0)
                i = (i + 1) & mask;
            m_slots[i] = {quint32(m_keys[k].hash >> 32), int(k)};
        }
    }

    std::vector<Slot> m_slots; // open addressing, a power of two long, at most half full
    std::vector<Key> m_keys;
    std::string m_bytes; // every key's bytes one after another
    QHash<QString, int> m_ids;
    std::vector<QString> m_texts;
};

// A cell as its text's number, -1 for an empty text: the text the cell's value gives.
int TextOf(const RawCell& cell, TextIds& ids) {
    switch (cell.kind) {
    case RawCell::Kind::Null:
        return -1;
    case RawCell::Kind::Text:
    case RawCell::Kind::Bytes:
        return cell.size == 0 ? -1 : ids.OfBytes(cell.View());
    default:
        break;
    }
    const QString text = cell.ToVariant().toString();
    return text.isEmpty() ? -1 : ids.Of(text);
}

double NumberOf(const RawCell& cell) {
    switch (cell.kind) {
    case RawCell::Kind::Integer:
        return double(cell.integer);
    case RawCell::Kind::Real:
        return cell.real;
    case RawCell::Kind::Null:
        return 0;
    default:
        break;
    }
    return cell.ToVariant().toDouble();
}

// An amount in cents by the program's one rounding rule.
qint64 Cents(double amount) {
    return RoundUnits(AmountUnits(amount), 2) / (UnitsPerYuan / 100);
}

// The columns a pass reads, in this order.
enum Column { kIndex, kTime, kKind, kUser, kSum, kGet, kOwe, kMan, kReason, kState, kColumns };
const std::array<QString, kColumns>& ColumnNames() {
    static const std::array<QString, kColumns> names{
        u"BillIndex"_s, u"BillCreateTime"_s, u"BillKind"_s, u"BillUser"_s,   u"BillSum"_s,
        u"BillGet"_s,   u"BillOwe"_s,        u"BillMan"_s,  u"BillReason"_s, u"BillState"_s};
    return names;
}
constexpr std::array<Column, kBillGroupCount> kGroupColumns{kMan, kReason, kState, kUser};

} // namespace

QString CaseFolded(const QString& text) {
    // Unit by unit as the comparison folds them: a low surrogate after a high one as the low
    // half of their character folded, every other unit on its own.
    QString folded(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    char16_t last = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        char32_t ucs4 = unit;
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
            ucs4 = QChar::surrogateToUcs4(last, unit);
        last = unit;
        const char32_t f = QChar::toCaseFolded(ucs4);
        out[i] = QChar::requiresSurrogates(f) ? QChar::lowSurrogate(f) : char16_t(f);
    }
    return folded;
}

namespace {

// Where a bill stands in the order by customer (names without regard to case, as the database
// orders them), date and number; customers and dates by their numbers.
struct Place {
    int user = -1, time = -1;
    qint64 index = 0;
};

// What a group adds up while the rows pass: the five measures and its first bill.
struct Tally {
    std::array<qint64, kMeasureCount> values{};
    Place first;
};

// The texts of a pass, kept with its day table for the periods of another range.
struct Texts {
    TextIds users, times;
    std::array<TextIds, kBillGroupCount - 1> others; // salesman, kind, progress
    // By customer number: his name folded (CaseFolded) and its first eight units as two
    // numbers that order as the folded names do wherever they differ.
    struct Folded {
        QString name;
        std::array<quint64, 2> key{};
    };
    std::vector<Folded> folded;

    // The number of a cell's customer, his folded name made when he is first met.
    int User(const RawCell& cell) {
        const int id = TextOf(cell, users);
        if (id >= 0 && size_t(id) == folded.size()) {
            Folded f{CaseFolded(users.Text(id)), {}};
            for (qsizetype i = 0; i < 8; ++i)
                f.key[size_t(i / 4)] =
                    f.key[size_t(i / 4)] << 16 | (i < f.name.size() ? f.name[i].unicode() : 0);
            folded.push_back(std::move(f));
        }
        return id;
    }
    int CompareUsers(int a, int b) const {
        if (a == b) return 0;
        static const Folded none;
        const Folded& fa = a < 0 ? none : folded[size_t(a)];
        const Folded& fb = b < 0 ? none : folded[size_t(b)];
        if (fa.key != fb.key) return fa.key < fb.key ? -1 : 1;
        return fa.name.compare(fb.name);
    }
    int CompareTimes(int a, int b) const { return a == b ? 0 : times.Text(a).compare(times.Text(b)); }
    bool Before(const Place& a, const Place& b) const {
        if (int c = CompareUsers(a.user, b.user); c != 0) return c < 0;
        if (int c = CompareTimes(a.time, b.time); c != 0) return c < 0;
        return a.index < b.index;
    }
    // A customer's bill before another of his: by date and number.
    bool Earlier(const Place& a, const Place& b) const {
        if (int c = CompareTimes(a.time, b.time); c != 0) return c < 0;
        return a.index < b.index;
    }
    void Add(Tally& tally, const std::array<qint64, kMeasureCount>& values, const Place& first) const {
        // A group with no bill yet has no first bill to keep.
        if (tally.values[size_t(Measure::Bills)] == 0 || Before(first, tally.first)) tally.first = first;
        for (size_t m = 0; m < size_t(kMeasureCount); ++m)
            tally.values[m] += values[m];
    }
    AnalysisGroup Group(QString label, const Tally& tally) const {
        AnalysisGroup group;
        group.label = std::move(label);
        group.values = tally.values;
        group.firstUser = users.Text(tally.first.user);
        group.firstTime = times.Text(tally.first.time);
        group.firstIndex = tally.first.index;
        return group;
    }
};

} // namespace

// What another range's periods are counted from without reading the rows again: the bills of
// every day added up with the day's first bill, and each customer's first bill of every day.
struct BillDays {
    Texts texts;
    int rows = 0;
    bool dated = false; // the rows have a date
    struct Day {
        QDate date;
        Tally tally;
    };
    std::vector<Day> days;
    // Every dated bill of a named customer, and the day of every date's text (-1: no date).
    std::vector<Place> customerBills;
    std::vector<int> dayOfTime;
};

namespace {

// Room for groups: one more than the rows (at most 65,535 counted), and at least 20 periods.
int PeriodRoom(int rows) {
    return std::max(std::min(rows, 65535) + 1, kChartPoints);
}

// The periods of a range from the day table: the periods labelled from the range first, from
// its start one period at a time up to the last one that begins on or before its end as long as
// there is room, then any other period of the range that has bills.
Grouping PeriodsFrom(const BillDays& d, const PeriodRange& range) {
    Grouping grouping;
    grouping.available = d.dated;
    if (!d.dated) return grouping;
    std::vector<Tally> tallies;
    QHash<qint64, int> ids;
    const auto add = [&](qint64 key, QDate date) {
        ids.insert(key, int(grouping.groups.size()));
        AnalysisGroup group;
        group.label = PeriodLabel(range.period, date);
        grouping.groups.push_back(group);
        tallies.emplace_back();
        return int(grouping.groups.size()) - 1;
    };
    const int room = PeriodRoom(d.rows);
    QDate date = range.from;
    while (date.isValid() && int(grouping.groups.size()) < room) {
        const qint64 key = PeriodKey(range.period, date);
        if (!ids.contains(key)) add(key, date);
        date = NextPeriod(range.period, date);
        if (date > range.to) break;
    }
    grouping.labelled = int(grouping.groups.size());

    // Each day of the range into its period.
    std::vector<int> periodOfDay(d.days.size(), -1);
    for (size_t day = 0; day < d.days.size(); ++day) {
        const QDate dayDate = d.days[day].date;
        if (dayDate < range.from || dayDate > range.to) continue;
        const qint64 key = PeriodKey(range.period, dayDate);
        auto it = ids.constFind(key);
        const int id = it == ids.constEnd() ? add(key, dayDate) : *it;
        periodOfDay[day] = id;
        d.texts.Add(tallies[size_t(id)], d.days[day].tally.values, d.days[day].tally.first);
    }
    // A customer counts once, in the period of his first bill in the range.
    std::vector<const Place*> first(size_t(d.texts.users.Count()), nullptr);
    for (const Place& bill : d.customerBills) {
        if (periodOfDay[size_t(d.dayOfTime[size_t(bill.time)])] < 0) continue;
        const Place*& f = first[size_t(bill.user)];
        if (!f || d.texts.Earlier(bill, *f)) f = &bill;
    }
    for (const Place* f : first)
        if (f)
            tallies[size_t(periodOfDay[size_t(d.dayOfTime[size_t(f->time)])])]
                .values[size_t(Measure::Customers)] += 1;

    for (size_t g = 0; g < grouping.groups.size(); ++g) {
        AnalysisGroup& group = grouping.groups[g];
        group = d.texts.Group(std::move(group.label), tallies[g]);
    }
    return grouping;
}

// One pass over the bills: the figures, the four column groupings and the day table.
class BillPass {
public:
    BillPass(std::array<bool, kColumns> present) : m_present(present) {
        m_days->dated = present[kTime];
        m_sales = Text(BillKind::Sales).toUtf8();
    }

    void Row(const RawCell* cells) {
        Texts& t = m_days->texts;
        ++m_days->rows;
        Place place;
        place.user = t.User(cells[kUser]);
        place.time = TextOf(cells[kTime], t.times);
        place.index = cells[kIndex].kind == RawCell::Kind::Integer ? cells[kIndex].integer
                                                                   : cells[kIndex].ToVariant().toLongLong();
        const double sum = NumberOf(cells[kSum]), get = NumberOf(cells[kGet]), owe = NumberOf(cells[kOwe]);
        std::array<qint64, kMeasureCount> values{};
        values[size_t(Measure::Receivable)] = Cents(sum);
        values[size_t(Measure::Received)] = Cents(get);
        values[size_t(Measure::Outstanding)] = Cents(owe);
        values[size_t(Measure::Bills)] = 1;

        if (IsSale(cells[kKind])) {
            m_s.Add(sum), m_sg.Add(get), m_so.Add(owe);
        } else {
            m_p.Add(sum), m_pg.Add(get), m_po.Add(owe);
            ++m_figures.purchaseBills;
        }
        std::array<int, kBillGroupCount> groups;
        for (int g = 0; g < kBillGroupCount; ++g) {
            const Column column = kGroupColumns[size_t(g)];
            groups[size_t(g)] = !m_present[column]              ? -1
                                : g == int(BillGroup::Customer) ? place.user
                                                                : TextOf(cells[column], t.others[size_t(g)]);
            const int id = groups[size_t(g)];
            if (id < 0) continue;
            std::vector<Tally>& tallies = m_columns[size_t(g)];
            if (size_t(id) >= tallies.size()) tallies.resize(size_t(id) + 1);
            t.Add(tallies[size_t(id)], values, place);
        }
        if (place.user >= 0) {
            if (size_t(place.user) >= m_customers.size()) m_customers.resize(size_t(place.user) + 1);
            FirstBill& f = m_customers[size_t(place.user)];
            if (!f.any || t.Earlier(place, f.place)) f = {true, place, groups};
        }
        if (!m_days->dated) return;
        const int day = DayOf(place.time, cells[kTime]);
        if (day < 0) return;
        t.Add(m_days->days[size_t(day)].tally, values, place);
        if (place.user >= 0) m_days->customerBills.push_back(place);
    }

    BillAnalysis Finish(const PeriodRange& range) {
        const Texts& t = m_days->texts;
        // A customer counts once, in the groups of his first bill.
        for (const FirstBill& f : m_customers)
            if (f.any)
                for (int g = 0; g < kBillGroupCount; ++g)
                    if (f.groups[size_t(g)] >= 0)
                        m_columns[size_t(g)][size_t(f.groups[size_t(g)])]
                            .values[size_t(Measure::Customers)] += 1;
        BillAnalysis analysis;
        AnalysisFigures& f = m_figures;
        f.any = m_days->rows > 0;
        f.receivable = m_s.Value(), f.received = m_sg.Value(), f.outstanding = m_so.Value();
        f.payable = std::abs(m_p.Value()), f.paid = std::abs(m_pg.Value()), f.unpaid = std::abs(m_po.Value());
        f.currentMargin = UnitsToAmount(m_sg.Units() + m_p.Units());
        f.budgetMargin = UnitsToAmount(m_s.Units() + m_p.Units());
        f.cashGain = UnitsToAmount(m_sg.Units() + m_pg.Units());
        analysis.figures = f;
        for (int g = 0; g < kBillGroupCount; ++g) {
            Grouping& grouping = analysis.columns[size_t(g)];
            grouping.available = m_present[kGroupColumns[size_t(g)]];
            const TextIds& ids = g == int(BillGroup::Customer) ? t.users : t.others[size_t(g)];
            for (size_t id = 0; id < m_columns[size_t(g)].size(); ++id)
                grouping.groups.push_back(t.Group(ids.Text(int(id)), m_columns[size_t(g)][id]));
        }
        analysis.periods = PeriodsFrom(*m_days, range);
        analysis.days = std::move(m_days);
        return analysis;
    }

private:
    struct FirstBill {
        bool any = false;
        Place place;
        std::array<int, kBillGroupCount> groups{};
    };

    bool IsSale(const RawCell& kind) const {
        if (kind.kind == RawCell::Kind::Text) return kind.View() == QByteArrayView(m_sales);
        if (kind.kind == RawCell::Kind::Null) return false;
        return kind.ToVariant().toString() == QString::fromUtf8(m_sales);
    }

    // The day of a date's text, made when first met; -1 for no valid date.
    int DayOf(int time, const RawCell& cell) {
        if (time < 0) return -1;
        if (size_t(time) < m_days->dayOfTime.size() && m_days->dayOfTime[size_t(time)] != kUnseen)
            return m_days->dayOfTime[size_t(time)];
        if (size_t(time) >= m_days->dayOfTime.size()) m_days->dayOfTime.resize(size_t(time) + 1, kUnseen);
        const QDate date = cell.ToVariant().toDate();
        int day = -1;
        if (date.isValid()) {
            auto it = m_dayIds.constFind(date.toJulianDay());
            if (it == m_dayIds.constEnd()) {
                it = m_dayIds.insert(date.toJulianDay(), int(m_days->days.size()));
                m_days->days.push_back({date, {}});
            }
            day = *it;
        }
        m_days->dayOfTime[size_t(time)] = day;
        return day;
    }

    static constexpr int kUnseen = -2;
    std::array<bool, kColumns> m_present;
    QByteArray m_sales;
    std::shared_ptr<BillDays> m_days = std::make_shared<BillDays>();
    AnalysisFigures m_figures;
    AmountTotal m_s, m_sg, m_so, m_p, m_pg, m_po; // added exactly
    std::array<std::vector<Tally>, kBillGroupCount> m_columns;
    std::vector<FirstBill> m_customers; // every named customer's first bill
    QHash<qint64, int> m_dayIds;
};

std::vector<ChartPoint> PointsOf(const Grouping& grouping, const std::vector<int>& order, Measure measure) {
    std::vector<ChartPoint> points;
    for (int id : order) {
        if (int(points.size()) == kChartPoints) break;
        const AnalysisGroup& g = grouping.groups[size_t(id)];
        points.push_back({g.label, g.values[size_t(measure)], IsAmountMeasure(measure)});
    }
    return points;
}

bool FirstBefore(const AnalysisGroup& a, const AnalysisGroup& b) {
    if (int c = a.firstUser.compare(b.firstUser, Qt::CaseInsensitive); c != 0) return c < 0;
    if (int c = a.firstTime.compare(b.firstTime); c != 0) return c < 0;
    return a.firstIndex < b.firstIndex;
}

} // namespace

bool IsAmountMeasure(Measure measure) {
    return measure == Measure::Receivable || measure == Measure::Received || measure == Measure::Outstanding;
}

QString ChartValueText(const ChartPoint& point) {
    return point.amount ? FormatAmount(point.Number()) : QString::number(point.value);
}

std::vector<ChartPoint> ColumnPoints(const Grouping& grouping, Measure measure) {
    if (!grouping.available) return {};
    std::vector<int> order(grouping.groups.size());
    std::iota(order.begin(), order.end(), 0);
    const auto m = size_t(measure);
    const auto shown = order.begin() + std::min<std::ptrdiff_t>(kChartPoints, std::ptrdiff_t(order.size()));
    // Every group has its own first bill, so the order is total and the same for any row order.
    std::partial_sort(order.begin(), shown, order.end(), [&](int a, int b) {
        const AnalysisGroup& ga = grouping.groups[size_t(a)];
        const AnalysisGroup& gb = grouping.groups[size_t(b)];
        if (ga.values[m] != gb.values[m]) return ga.values[m] > gb.values[m];
        return FirstBefore(ga, gb);
    });
    order.erase(shown, order.end());
    return PointsOf(grouping, order, measure);
}

std::vector<ChartPoint> PeriodPoints(const Grouping& grouping, Measure measure) {
    if (!grouping.available) return {};
    std::vector<int> order(grouping.groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin() + grouping.labelled, order.end(), [&](int a, int b) {
        return FirstBefore(grouping.groups[size_t(a)], grouping.groups[size_t(b)]);
    });
    return PointsOf(grouping, order, measure);
}

Result<BillAnalysis> AnalyseBills(RowSource& rows, const PeriodRange& range) {
    std::array<int, kColumns> at;
    std::array<bool, kColumns> present;
    for (int c = 0; c < kColumns; ++c) {
        at[size_t(c)] = rows.ColumnIndex(ColumnNames()[size_t(c)]);
        present[size_t(c)] = at[size_t(c)] >= 0;
    }
    BillPass pass(present);
    std::array<QVariant, kColumns> values;
    std::array<RawCell, kColumns> cells;
    const int count = rows.RowCount();
    for (int row = 0; row < count; ++row) {
        for (int c = 0; c < kColumns; ++c) {
            RawCell& cell = cells[size_t(c)];
            cell = RawCell();
            if (at[size_t(c)] >= 0) {
                values[size_t(c)] = rows.Value(row, at[size_t(c)]);
                cell.kind = RawCell::Kind::Value;
                cell.value = &values[size_t(c)];
            } else if (c == kIndex) {
                // Without their numbers the rows stand in the list's order.
                cell.kind = RawCell::Kind::Integer;
                cell.integer = row;
            }
        }
        if (rows.Failed()) return Outcome::Refuse(u"数据库打开失败"_s);
        pass.Row(cells.data());
    }
    return pass.Finish(range);
}

QString AnalysisStatement(const QString& statement) {
    QStringList names;
    for (const QString& name : ColumnNames())
        names << name;
    return u"Select %1 From (%2) As Listed"_s.arg(names.join(u','), statement);
}

Result<BillAnalysis> AnalyseBills(Database& db, const QString& statement, const PeriodRange& range) {
    std::array<bool, kColumns> present;
    present.fill(true);
    BillPass pass(present);
    if (!db.SelectEachRaw(AnalysisStatement(statement), [&pass](const RawCell* cells) {
            pass.Row(cells);
            return true;
        }))
        return Outcome::Fail(u"数据库打开失败"_s, db);
    return pass.Finish(range);
}

Grouping PeriodsOf(const BillAnalysis& analysis, const PeriodRange& range) {
    return analysis.days ? PeriodsFrom(*analysis.days, range) : Grouping();
}

} // namespace tev
