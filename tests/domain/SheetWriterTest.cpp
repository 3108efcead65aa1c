// The workbook writer, read back with openpyxl: cell types (texts never formulas), numbers,
// dates, characters outside the basic plane and over-long texts, every kind of value the engine
// gives written as each kind of cell, sheets that continue on a second sheet, and a file that
// cannot be written leaving the older one as it was.

#include "domain/SheetWriter.h"
#include "tests/domain/DomainFixture.h"
#include "tests/support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <sys/stat.h>
#include <time.h>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Rows held in a vector, counting how often a row is read.
class VectorRows final : public RowSource {
public:
    VectorRows(QStringList columns, std::vector<QVariantList> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    int RowCount() const override { return int(m_rows.size()); }
    const QStringList& Columns() const override { return m_columns; }
    QVariant Value(int row, int column) override {
        if (row != m_last) ++reads;
        m_last = row;
        return m_rows.at(size_t(row)).value(column);
    }
    int reads = 0;

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    int m_last = -1;
};

class SheetWriterTest : public ::testing::Test {
protected:
    QString File(const QString& name = u"list.xlsx"_s) const { return dir.filePath(name); }
    SheetRequest Request(const QString& path) const {
        SheetRequest r;
        r.path = path;
        r.dateLine = SheetDateLine(QDate(2024, 3, 5));
        r.sheetName = u"业务报表"_s;
        r.columns = {{0, u"客户名称"_s, SheetCell::Text},
                     {1, u"单据金额"_s, SheetCell::Amount},
                     {2, u"创建时间"_s, SheetCell::Date}};
        return r;
    }
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(SheetWriterTest, TextsStayTextWhateverTheyBeginWith) {
    const QString longText = QString(kSheetCellChars - 1, u'长') + u"😀"_s + u"尾"_s;
    const QStringList texts = {
        u"=1+2"_s,    u"+SUM(A1:A9)"_s, u"-3"_s,           u"@cmd"_s, u"=HYPERLINK(\"http://x\",\"y\")"_s,
        u"O'Brien"_s, u"'张三"_s,       u"𠀀𪚥😀 四字节"_s, longText};
    std::vector<QVariantList> rows;
    for (const QString& t : texts)
        rows.push_back({t, -1200.5, u"2024-03-05"_s});
    rows.push_back({QVariant(), QVariant(), u"2024-03-05 14:30:00"_s});
    VectorRows source({u"a"_s, u"b"_s, u"c"_s}, rows);

    const SheetResult result = WriteSheet(source, Request(File()));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.rows, qint64(rows.size()));
    EXPECT_EQ(source.reads, int(rows.size())) << "every row read once";

    const auto sheets = tevtest::ReadXlsx(File());
    ASSERT_EQ(sheets.size(), 1u);
    const tevtest::XlsxSheet& s = sheets[0];
    EXPECT_EQ(s.name, u"业务报表"_s);
    EXPECT_EQ(s.freeze, u"A4"_s);
    EXPECT_EQ(s.At(1, 1).Text(), u"日期:2024年03月05日"_s);
    EXPECT_TRUE(s.RowTexts(2).join(QString()).isEmpty());
    EXPECT_EQ(s.RowTexts(3), QStringList({u"客户名称"_s, u"单据金额"_s, u"创建时间"_s}));
    EXPECT_TRUE(s.At(3, 2).bold);
    for (int i = 0; i < texts.size() - 1; ++i) {
        const tevtest::XlsxCell cell = s.At(4 + i, 1);
        EXPECT_EQ(cell.type, u"s"_s) << texts[i].toStdString();
        EXPECT_EQ(cell.Text(), texts[i]);
        EXPECT_EQ(s.At(4 + i, 2).type, u"n"_s);
        EXPECT_DOUBLE_EQ(s.At(4 + i, 2).value.toDouble(), -1200.5);
        EXPECT_EQ(s.At(4 + i, 2).format, u"0.00"_s);
        EXPECT_EQ(s.At(4 + i, 3).Text(), u"2024.03.05"_s);
    }
    // The longest text is cut at the cell's limit, never inside a character of two units.
    const QString cut = s.At(3 + int(texts.size()), 1).Text();
    EXPECT_EQ(cut, QString(kSheetCellChars - 1, u'长'));
    const int last = 3 + int(rows.size());
    EXPECT_TRUE(s.At(last, 1).value.isUndefined() || s.At(last, 1).value.isNull());
    EXPECT_EQ(s.At(last, 3).Text(), u"2024.03.05 14.30.00"_s);
    // Widths follow the content, within bounds.
    ASSERT_TRUE(s.widths.count(u"A"_s));
    EXPECT_LE(s.widths.at(u"A"_s), 61.0);
    EXPECT_GE(s.widths.at(u"A"_s), 30.0);
    EXPECT_GE(s.widths.at(u"C"_s), 19.0);
    EXPECT_EQ(Entries(), QStringList({u"list.xlsx"_s})) << "nothing left beside the file";
}

TEST_F(SheetWriterTest, ALongListGoesOnInTheNextSheetWithTheSameHeadings) {
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 5; ++i)
        rows.push_back({u"客户%1"_s.arg(i), i * 10.0, u"2024-03-0%1"_s.arg(i)});
    VectorRows source({u"a"_s, u"b"_s, u"c"_s}, rows);
    SheetRequest request = Request(File());
    request.rowsPerSheet = 2;
    const SheetResult result = WriteSheet(source, request);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.sheets, 3);

    const auto sheets = tevtest::ReadXlsx(File());
    ASSERT_EQ(sheets.size(), 3u);
    const QStringList names = {u"业务报表"_s, u"业务报表2"_s, u"业务报表3"_s};
    int customer = 1;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const auto& s = sheets[i];
        EXPECT_EQ(s.name, names[int(i)]);
        EXPECT_EQ(s.At(1, 1).Text(), u"日期:2024年03月05日"_s);
        EXPECT_EQ(s.At(3, 1).Text(), u"客户名称"_s);
        EXPECT_EQ(s.freeze, u"A4"_s);
        for (int row = 4; row <= s.rows; ++row)
            EXPECT_EQ(s.At(row, 1).Text(), u"客户%1"_s.arg(customer++));
    }
    EXPECT_EQ(customer, 6) << "every row once, in order";
}

TEST_F(SheetWriterTest, AFileThatCannotBeWrittenLeavesTheOlderOneAsItWas) {
    VectorRows source({u"a"_s, u"b"_s, u"c"_s}, {{u"张三"_s, 1.0, u"2024-03-05"_s}});

    // A folder that is not there.
    SheetResult result = WriteSheet(source, Request(dir.filePath(u"无此文件夹/list.xlsx"_s)));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, DbError::NotFound);

    // A folder under the chosen name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.xlsx"_s));
    result = WriteSheet(source, Request(File(u"folder.xlsx"_s)));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, DbError::NoPermission);
    ASSERT_TRUE(QDir(dir.path()).rmdir(u"folder.xlsx"_s));

    // A cancelled export of a file already there.
    {
        QFile old(File());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older workbook");
    }
    std::vector<QVariantList> many(5000, QVariantList{u"张三"_s, 1.0, u"2024-03-05"_s});
    VectorRows longer({u"a"_s, u"b"_s, u"c"_s}, many);
    result = WriteSheet(longer, Request(File()), [](qint64, qint64) { return false; });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(Read(File()), QByteArray("older workbook"));
    EXPECT_EQ(Entries(), QStringList({u"list.xlsx"_s})) << "no half-written file left";

    // Cancelled when every row is read and the workbook is being packed: dropped all the same.
    int toldWhilePacking = 0;
    result = WriteSheet(longer, Request(File()), [&](qint64 written, qint64 total) {
        if (written < total) return true;
        ++toldWhilePacking;
        return false;
    });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    EXPECT_GE(toldWhilePacking, 1);
    EXPECT_EQ(Read(File()), QByteArray("older workbook"));
    EXPECT_EQ(Entries(), QStringList({u"list.xlsx"_s})) << "no packed file left";
}

TEST_F(SheetWriterTest, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    VectorRows source({u"a"_s, u"b"_s, u"c"_s}, {{u"张三"_s, 1.0, u"2024-03-05"_s}});
    {
        QFile old(File());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older workbook");
    }
    ASSERT_TRUE(QFile::setPermissions(File(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // The system's administrator may write any file: there is nothing to refuse.
    if (QFileInfo(File()).isWritable())
        GTEST_SKIP() << "running as the administrator: a read-only file is writable";
    const SheetResult result = WriteSheet(source, Request(File()));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, DbError::NoPermission);
    EXPECT_EQ(Read(File()), QByteArray("older workbook"));
    EXPECT_EQ(Entries(), QStringList({u"list.xlsx"_s}));
}

// The workbook is readable as any file the user saves: a new one has what the umask leaves of
// rw-rw-rw-, a replaced one keeps its permissions.
TEST_F(SheetWriterTest, TheWorkbookHasThePermissionsOfAnyFileTheUserSaves) {
    using P = QFileDevice::Permission;
    const QFileDevice::Permissions mask = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup |
                                          P::WriteGroup | P::ExeGroup | P::ReadOther | P::WriteOther |
                                          P::ExeOther;
    VectorRows source({u"a"_s, u"b"_s, u"c"_s}, {{u"张三"_s, 1.0, u"2024-03-05"_s}});
    const struct {
        mode_t umask;
        QFileDevice::Permissions permissions;
    } cases[] = {
        {022, P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther},
        {002, P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup | P::ReadOther},
        {077, P::ReadOwner | P::WriteOwner},
    };
    const mode_t before = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        ::umask(c.umask);
        QFile::remove(File());
        ASSERT_TRUE(WriteSheet(source, Request(File())).ok);
        EXPECT_EQ(QFile::permissions(File()) & mask, c.permissions);
    }
    // Written over a file of the user's own permissions, whatever the umask.
    ::umask(022);
    const QFileDevice::Permissions own = P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(File(), own));
    ASSERT_TRUE(WriteSheet(source, Request(File())).ok);
    EXPECT_EQ(QFile::permissions(File()) & mask, own);
    ::umask(before);
    EXPECT_EQ(Entries(), QStringList({u"list.xlsx"_s}));
}

// A spreadsheet's name of a column counted from 1: A, …, Z, AA, ….
QString ColumnLetters(int column) {
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

class SheetCellsTest : public tevtest::DomainFixture {};

// A value as a statement gives it and as rows in memory hold it, and what it becomes as a text,
// a date and an amount cell: a text cell (a string), a number cell (a double) or no cell (an
// invalid value), with the width it asks of its column.
struct CellCase {
    QString sql;
    QVariant held;
    QVariant text, date, amount;
    int textWidth, dateWidth, amountWidth;
};

// Every kind of value the engine gives, written as each kind of cell: the same cells and widths
// whether the rows are read from the engine or held in memory, and in the floor the export's
// bench measures against (the library alone writing the cells read beforehand).
TEST_F(SheetCellsTest, EveryKindOfValueAsEveryKindOfCell) {
    const QString longCut = QString(kSheetCellChars - 1, u'长');
    const QVariant noText = QVariant(QMetaType::fromType<QString>());
    const QVariant none;
    const std::vector<CellCase> cases = {
        {u"'张三李四'"_s, u"张三李四"_s, u"张三李四"_s, u"张三李四"_s, u"张三李四"_s, 8, 8, 8},
        {u"'=SUM(A1:A9)'"_s, u"=SUM(A1:A9)"_s, u"=SUM(A1:A9)"_s, u"=SUM(A1:A9)"_s, u"=SUM(A1:A9)"_s, 11, 11,
         11},
        {u"'é€😀𠀀 x'"_s, u"é€😀𠀀 x"_s, u"é€😀𠀀 x"_s, u"é€😀𠀀 x"_s, u"é€😀𠀀 x"_s, 8, 8, 8},
        {u"'2024-03-05'"_s, u"2024-03-05"_s, u"2024-03-05"_s, u"2024.03.05"_s, u"2024-03-05"_s, 10, 10, 10},
        {u"'2024-03-05 14:30:00'"_s, u"2024-03-05 14:30:00"_s, u"2024-03-05 14:30:00"_s,
         u"2024.03.05 14.30.00"_s, u"2024-03-05 14:30:00"_s, 19, 19, 19},
        {u"'2024-03-07T10:20:30'"_s, u"2024-03-07T10:20:30"_s, u"2024-03-07T10:20:30"_s, u"2024.03.07"_s,
         u"2024-03-07T10:20:30"_s, 19, 10, 19},
        {u"'2024-03-07 10:20'"_s, u"2024-03-07 10:20"_s, u"2024-03-07 10:20"_s, u"2024.03.07"_s,
         u"2024-03-07 10:20"_s, 16, 10, 16},
        {u"'2024-03-05 25:00:00'"_s, u"2024-03-05 25:00:00"_s, u"2024-03-05 25:00:00"_s, u"2024.03.05"_s,
         u"2024-03-05 25:00:00"_s, 19, 10, 19},
        {u"'2024-02-30'"_s, u"2024-02-30"_s, u"2024-02-30"_s, u"2024-02-30"_s, u"2024-02-30"_s, 10, 10, 10},
        {u"'2024-3-7 8:05'"_s, u"2024-3-7 8:05"_s, u"2024-3-7 8:05"_s, u"2024-3-7 8:05"_s, u"2024-3-7 8:05"_s,
         13, 13, 13},
        {u"' 12.5 '"_s, u" 12.5 "_s, u" 12.5 "_s, u" 12.5 "_s, 12.5, 6, 6, 5},
        {u"'1e3'"_s, u"1e3"_s, u"1e3"_s, u"1e3"_s, 1000.0, 3, 3, 7},
        {u"'12,5'"_s, u"12,5"_s, u"12,5"_s, u"12,5"_s, u"12,5"_s, 4, 4, 4},
        {u"''"_s, u""_s, none, none, none, 0, 0, 0},
        {u"Cast(12 As Integer)"_s, qint64(12), u"12"_s, u"12"_s, 12.0, 2, 2, 5},
        {u"Cast(-9007199254740993 As BigInt)"_s, qint64(-9007199254740993), u"-9007199254740993"_s,
         u"-9007199254740993"_s, -9007199254740992.0, 17, 17, 20},
        {u"Cast(-1200.5 As Double Precision)"_s, -1200.5, u"-1200.5"_s, u"-1200.5"_s, -1200.5, 7, 7, 8},
        {u"Cast(0.30000000000000004 As Double Precision)"_s, 0.1 + 0.2, u"0.30000000000000004"_s,
         u"0.30000000000000004"_s, 0.3, 19, 19, 4}, // a number cell keeps 16 digits
        {u"Cast(1e15 As Double Precision)"_s, 1e15, u"1e+15"_s, u"1e+15"_s, 1e15, 5, 5, 19},
        {u"Cast(999.995 As Double Precision)"_s, 999.995, u"999.995"_s, u"999.995"_s, 999.995, 7, 7,
         7},                                                                                        // 1000.00
        {u"Cast(-0.001 As Double Precision)"_s, -0.001, u"-0.001"_s, u"-0.001"_s, -0.001, 6, 6, 5}, // -0.00
        {u"-Cast(0 As Double Precision)"_s, -0.0, u"0"_s, u"0"_s, 0.0, 1, 1, 4}, // 0.00, never -0.00
        {u"Cast(5600 As Double Precision)"_s, 5600.0, u"5600"_s, u"5600"_s, 5600.0, 4, 4, 7},
        {u"Null"_s, noText, none, none, none, 0, 0, 0},
        {u"'%1'"_s.arg(QString(40000, u'x')), QString(40000, u'x'), QString(kSheetCellChars, u'x'),
         QString(kSheetCellChars, u'x'), QString(kSheetCellChars, u'x'), kSheetCellChars, kSheetCellChars,
         kSheetCellChars},
        {u"'%1😀尾'"_s.arg(longCut), longCut + u"😀尾"_s, longCut, longCut, longCut, 2 * int(longCut.size()),
         2 * int(longCut.size()), 2 * int(longCut.size())},
    };
    QStringList select, names;
    QVariantList held;
    SheetRequest request;
    request.dateLine = SheetDateLine(QDate(2024, 3, 5));
    for (size_t i = 0; i < cases.size(); ++i) {
        names << u"C%1"_s.arg(i);
        select << cases[i].sql + u" As "_s + names.back();
        held << cases[i].held;
        for (const SheetCell kind : {SheetCell::Text, SheetCell::Date, SheetCell::Amount})
            request.columns.push_back({int(i), QString(), kind});
    }
    const QString statement = u"Select "_s + select.join(u","_s);
    const Dialect& dialect = db.SqlDialect();
    auto engineRows = [&] {
        return PagedRows::Open(
            db, 1, [&](int offset, int limit) { return statement + dialect.LimitOffset(limit, offset); });
    };
    const std::vector<std::pair<QString, std::function<bool(const SheetRequest&)>>> writers = {
        {u"engine"_s,
         [&](const SheetRequest& r) {
             const auto rows = engineRows();
             return rows && WriteSheet(*rows, r).ok;
         }},
        {u"memory"_s,
         [&](const SheetRequest& r) {
             VectorRows rows(names, {held});
             return WriteSheet(rows, r).ok;
         }},
        {u"floor"_s,
         [&](const SheetRequest& r) {
             const auto rows = engineRows();
             return rows && WriteSheetCells(ReadSheetCells(*rows, r), r, r.path);
         }},
    };
    QTemporaryDir out;
    for (const auto& [what, write] : writers) {
        SCOPED_TRACE(what.toStdString());
        request.path = out.filePath(what + u".xlsx"_s);
        ASSERT_TRUE(write(request)) << db.LastError().toStdString();
        const auto sheets = tevtest::ReadXlsx(request.path);
        ASSERT_EQ(sheets.size(), 1u);
        const tevtest::XlsxSheet& s = sheets[0];
        EXPECT_EQ(s.At(1, 1).Text(), u"日期:2024年03月05日"_s);
        EXPECT_EQ(s.freeze, u"A4"_s);
        int column = 0;
        for (const CellCase& c : cases) {
            SCOPED_TRACE(c.sql.left(60).toStdString());
            const std::pair<QVariant, int> expected[] = {
                {c.text, c.textWidth}, {c.date, c.dateWidth}, {c.amount, c.amountWidth}};
            for (const auto& [value, width] : expected) {
                ++column;
                SCOPED_TRACE(column);
                const tevtest::XlsxCell cell = s.At(4, column);
                if (!value.isValid()) {
                    EXPECT_TRUE(cell.value.isUndefined() || cell.value.isNull()) << cell.Text().toStdString();
                } else if (value.typeId() == QMetaType::Double) {
                    EXPECT_EQ(cell.type, u"n"_s);
                    EXPECT_EQ(cell.value.toDouble(), value.toDouble());
                    EXPECT_EQ(cell.format, u"0.00"_s);
                } else {
                    EXPECT_EQ(cell.type, u"s"_s);
                    EXPECT_EQ(cell.Text(), value.toString());
                    EXPECT_EQ(cell.format, u"@"_s);
                }
                // As wide as the cell's text, two more, within 6 and 60 (the library keeps it
                // with a fraction added).
                const QString letters = ColumnLetters(column);
                ASSERT_TRUE(s.widths.count(letters)) << letters.toStdString();
                EXPECT_EQ(int(std::floor(s.widths.at(letters))), std::clamp(width + 2, 6, 60));
            }
        }
    }
}

// On a clock that is changed for summer, the date-times of a day the clocks change are written
// as SheetDateText writes them: one in the hour skipped is no time of the clock (the date
// alone), the others as they stand, as on any other day.
TEST_F(SheetCellsTest, DateTimesOfADayTheClocksChangeAreWrittenAsAlways) {
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    const auto restore = qScopeGuard([&] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
    });
    if (SheetDateText(u"2024-03-10 02:30:00"_s) != u"2024.03.10"_s)
        GTEST_SKIP() << "no zone here whose clocks change for summer";
    const QStringList times = {u"2024-03-10 02:30:00"_s, u"2024-03-10 12:00:00"_s, u"2024-11-03 01:30:00"_s,
                               u"2024-03-09 02:30:00"_s};
    QStringList select;
    QVariantList held;
    SheetRequest request;
    for (int i = 0; i < times.size(); ++i) {
        select << u"'%1' As C%2"_s.arg(times[i]).arg(i);
        held << times[i];
        request.columns.push_back({i, QString(), SheetCell::Date});
    }
    const QString statement = u"Select "_s + select.join(u","_s);
    const auto engine = PagedRows::Open(
        db, 1, [&](int offset, int limit) { return statement + db.SqlDialect().LimitOffset(limit, offset); });
    ASSERT_TRUE(engine);
    VectorRows memory(QStringList(times), {held});
    QTemporaryDir out;
    for (RowSource* rows : {static_cast<RowSource*>(engine.get()), static_cast<RowSource*>(&memory)}) {
        request.path = out.filePath(u"times.xlsx"_s);
        ASSERT_TRUE(WriteSheet(*rows, request).ok);
        const auto sheets = tevtest::ReadXlsx(request.path);
        ASSERT_EQ(sheets.size(), 1u);
        for (int i = 0; i < times.size(); ++i)
            EXPECT_EQ(sheets[0].At(4, i + 1).Text().toStdString(), SheetDateText(times[i]).toStdString());
    }
}

// An export cancelled half-way, and rows the engine cannot give or stops giving half-way, leave
// an older file of the name as it was and nothing beside it.
TEST_F(SheetCellsTest, ACancelledOrFailedReadLeavesTheOlderFileAsItWas) {
    Sql(u"CREATE TABLE Listed (K INTEGER PRIMARY KEY)"_s);
    Sql(u"INSERT INTO Listed (K) WITH RECURSIVE N(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM N WHERE K < "
        u"5000) "
        "SELECT K FROM N"_s);
    const Dialect& dialect = db.SqlDialect();
    auto open = [&](const QString& column) {
        return PagedRows::Open(db, u"Select Count(*) From Listed"_s, [&, column](int offset, int limit) {
            return u"Select %1 As K From Listed Order By Listed.K"_s.arg(column) +
                   dialect.LimitOffset(limit, offset);
        });
    };
    QTemporaryDir out;
    SheetRequest request;
    request.path = out.filePath(u"list.xlsx"_s);
    request.columns = {{0, u"K"_s, SheetCell::Amount}};
    {
        QFile old(request.path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older workbook");
    }
    auto unchanged = [&] {
        QFile f(request.path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("older workbook"));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({u"list.xlsx"_s}));
    };

    // A read the engine failed: no workbook, the older file as it was.
    auto failsAsTheEngine = [&](PagedRows& failing) {
        const SheetResult failed = WriteSheet(failing, request);
        EXPECT_FALSE(failed.ok);
        EXPECT_FALSE(failed.cancelled);
        EXPECT_EQ(failed.error, DbError::Other);
        EXPECT_TRUE(failing.Failed());
        unchanged();
    };

    // Cancelled when first told (4096 rows in).
    std::shared_ptr<PagedRows> rows = open(u"K"_s);
    ASSERT_TRUE(rows);
    qint64 told = 0;
    SheetResult result = WriteSheet(*rows, request, [&](qint64 written, qint64 total) {
        told = written;
        EXPECT_EQ(total, 5000);
        return false;
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(told, 4096);
    unchanged();

    // The engine stops half-way: a whole number that overflows in row 3000.
    if (!tevtest::OnServer()) {
        rows = open(u"Case When K = 3000 Then abs(-9223372036854775807 - 1) Else K End"_s);
        ASSERT_TRUE(rows);
        failsAsTheEngine(*rows);
    }

    // The table gone before the rows are read.
    rows = open(u"K"_s);
    ASSERT_TRUE(rows);
    Sql(u"DROP TABLE Listed"_s);
    failsAsTheEngine(*rows);
}

TEST(SheetTexts, DatesAndTheDateLine) {
    EXPECT_EQ(SheetDateLine(QDate(2024, 3, 5)), u"日期:2024年03月05日"_s);
    EXPECT_EQ(SheetDateText(u"2024-12-31"_s), u"2024.12.31"_s);
    EXPECT_EQ(SheetDateText(u"2024-03-05 09:07:01"_s), u"2024.03.05 09.07.01"_s);
    EXPECT_EQ(SheetDateText(u"not a date"_s), u"not a date"_s);
}

} // namespace
