#pragma once
// Rows to show, print or export, read where they lie. A list that can hold every bill or
// voucher is never copied whole: a paged source knows its row count from one counting
// statement and reads the rows around the ones asked for in blocks, keeping a few blocks.
// Reading every row in order (printing) therefore holds a few blocks at any time, and reads on
// from one open statement instead of asking for each block anew. A pass over every row that
// hands each value on at once (the export, EachRow) holds none: it steps through the list's
// statement and reads each value where the engine holds it.

#include "data/Database.h"
#include "data/RawCell.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace tev {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int RowCount() const = 0;
    virtual const QStringList& Columns() const = 0;
    // The value of a row's column; an invalid value for a row or column out of range, or when
    // the rows could not be read (Failed() then tells).
    virtual QVariant Value(int row, int column) = 0;
    virtual bool Failed() const { return false; }

    // Every row from the first in order, each handed to each with its cells (as many as
    // Columns(), valid while the row is handed on); each returns false to stop there.
    // RowCount() rows are handed on, each with the values Value() gives, unless the rows could
    // not be read: false then, and Failed() tells.
    using EachRowFunction = std::function<bool(int row, const RawCell* cells)>;
    virtual bool EachRow(const EachRowFunction& each);

    // The column's index by name, without regard to case; -1 when there is none.
    int ColumnIndex(const QString& column) const;
    QVariant Value(int row, const QString& column);

protected:
    // EachRow from row first on, each row's cells the values of Value().
    bool EachRowFrom(int first, const EachRowFunction& each);
};

// Rows already in memory: small lists (a bill's vouchers, the user list).
class ResultRows final : public RowSource {
public:
    explicit ResultRows(ResultSet rows) : m_rows(std::move(rows)) {}
    int RowCount() const override { return m_rows.RecordCount(); }
    const QStringList& Columns() const override { return m_rows.Columns(); }
    QVariant Value(int row, int column) override { return m_rows.At(row, column); }
    const ResultSet& Rows() const { return m_rows; }

private:
    ResultSet m_rows;
};

// Rows of a statement read a block at a time. page(offset, limit) gives the statement of a
// block in the program's dialect; the rows are in the order that statement gives them.
class PagedRows final : public RowSource {
public:
    using PageStatement = std::function<QString(int offset, int limit)>;

    // Counts the rows (countStatement's first column) and reads the first block for the
    // column names; none, with the database's error, when either fails.
    static std::shared_ptr<PagedRows> Open(Database& db, const QString& countStatement, PageStatement page,
                                           int blockRows = 256, int keptBlocks = 8);
    // The same with the count already known (from the list's own aggregate statement).
    static std::shared_ptr<PagedRows> Open(Database& db, int count, PageStatement page, int blockRows = 256,
                                           int keptBlocks = 8);
    // The statement of a block counted from the end in the reverse order: a block in the later
    // half of the list is then read from its end instead of stepping over every row before it.
    void SetReversedPage(PageStatement reversed) { m_reversed = std::move(reversed); }
    // The statement of every row in the list's order, without a limit, for EachRow: an engine
    // may sort a statement with a limit far more slowly than one without. Without it EachRow
    // runs the statement of one block as long as the list.
    void SetEveryRow(QString statement) { m_every = std::move(statement); }

    int RowCount() const override { return m_count; }
    const QStringList& Columns() const override { return m_columns; }
    QVariant Value(int row, int column) override;
    bool Failed() const override { return m_failed; }
    // One pass through the list's statement, each row's values read where the engine holds
    // them; the blocks held stay as they are. Should the connection go meanwhile, the rest is
    // read a block at a time on a connection opened anew.
    bool EachRow(const EachRowFunction& each) override;
    // Blocks read so far (for tests of how much is held and read).
    int BlocksRead() const { return m_blocksRead; }
    int BlocksHeld() const { return int(m_blocks.size()); }
    // Statements run for blocks so far: a read in order runs one for the whole stretch.
    int StatementsRun() const { return m_statements; }
    ~PagedRows() override;

private:
    PagedRows(Database& db, PageStatement page, int blockRows, int keptBlocks);
    // Rows held as one run of cells, a row's columns side by side.
    struct Block {
        int first = 0;
        int rows = 0;
        std::vector<QVariant> cells;
    };
    struct Cursor;
    const Block* BlockOf(int row);
    bool ReadBlock(int first, Block& block);
    // A result's rows as a block's cells (turned: the result holds them in the reverse order).
    void Hold(const ResultSet& rs, bool turned, Block& block) const;

    Database& m_db;
    PageStatement m_page;
    PageStatement m_reversed;
    QString m_every;
    int m_blockRows;
    int m_keptBlocks;
    int m_count = 0;
    QStringList m_columns;
    std::list<Block> m_blocks; // most recently used first
    int m_blocksRead = 0;
    int m_statements = 0;
    int m_lastRead = -1;              // the first row of the block read last
    std::unique_ptr<Cursor> m_cursor; // open while blocks are read in order
    bool m_failed = false;
};

} // namespace tev
