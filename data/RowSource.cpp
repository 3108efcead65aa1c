#include "data/RowSource.h"

#include "data/Dialect.h"
#include "data/RowCursor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace tev {

bool RowSource::EachRow(const EachRowFunction& each) {
    return EachRowFrom(0, each);
}

bool RowSource::EachRowFrom(int first, const EachRowFunction& each) {
    const int columns = int(Columns().size());
    QVector<QVariant> values(columns);
    std::vector<RawCell> cells(static_cast<size_t>(columns));
    for (int row = first, count = RowCount(); row < count; ++row) {
        for (int c = 0; c < columns; ++c) {
            values[c] = Value(row, c);
            RawCell& cell = cells[size_t(c)];
            cell = RawCell();
            if (values[c].isNull()) continue;
            cell.kind = RawCell::Kind::Value;
            cell.value = &values[c];
        }
        if (Failed()) return false;
        if (!each(row, cells.data())) return true;
    }
    return !Failed();
}

int RowSource::ColumnIndex(const QString& column) const {
    const QStringList& columns = Columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    const QString bare = column.section(QLatin1Char('.'), -1);
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].section(QLatin1Char('.'), -1).compare(bare, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant RowSource::Value(int row, const QString& column) {
    const int c = ColumnIndex(column);
    return c < 0 ? QVariant() : Value(row, c);
}

// One statement over the rest of the list, read forward only: each block read in order takes
// the next rows from it. It is closed at the end of the list or when the reading jumps.
struct PagedRows::Cursor {
    std::unique_ptr<RowCursor> rows;
    int at = 0;             // the row the next call of Next() gives
    quint64 connection = 0; // the connection it reads from
    explicit Cursor(const Database& db)
        : rows(db.SqlDialect().OpenCursor(db.Connection())), connection(db.ConnectionNumber()) {}
};

std::shared_ptr<PagedRows> PagedRows::Open(Database& db, const QString& countStatement, PageStatement page,
                                           int blockRows, int keptBlocks) {
    ResultSet counted;
    if (!db.Select(countStatement, counted) || counted.IsEmpty()) return nullptr;
    return Open(db, int(counted.At(0, 0).toLongLong()), std::move(page), blockRows, keptBlocks);
}

std::shared_ptr<PagedRows> PagedRows::Open(Database& db, int count, PageStatement page, int blockRows,
                                           int keptBlocks) {
    std::shared_ptr<PagedRows> rows(
        new PagedRows(db, std::move(page), std::max(1, blockRows), std::max(1, keptBlocks)));
    rows->m_count = count;
    // The first block gives the column names, and is the block shown first anyway.
    ResultSet first;
    if (!db.Select(rows->m_page(0, rows->m_blockRows), first)) return nullptr;
    rows->m_columns = first.Columns();
    Block block;
    block.first = 0;
    rows->Hold(first, false, block);
    rows->m_blocks.push_front(std::move(block));
    rows->m_blocksRead = 1;
    rows->m_statements = 1;
    rows->m_lastRead = 0;
    return rows;
}

PagedRows::PagedRows(Database& db, PageStatement page, int blockRows, int keptBlocks)
    : m_db(db), m_page(std::move(page)), m_blockRows(blockRows), m_keptBlocks(keptBlocks) {}

PagedRows::~PagedRows() = default;

bool PagedRows::EachRow(const EachRowFunction& each) {
    // On a server a connection steps through one statement at a time: the blocks' open
    // statement is closed first (a read in order opens it again).
    m_cursor.reset();
    int row = 0;
    if (m_count > 0) {
        if (!m_db.Ready()) {
            m_failed = true;
            return false;
        }
        const std::unique_ptr<RowCursor> cursor = m_db.SqlDialect().OpenCursor(m_db.Connection());
        ++m_statements;
        Database::NoteStatement();
        const QString statement = m_every.isEmpty() ? m_page(0, m_count) : m_every;
        if (cursor->Start(m_db.SqlDialect().Translate(statement))) {
            std::vector<RawCell> cells(size_t(std::max(cursor->Columns().size(), m_columns.size())));
            while (row < m_count && cursor->NextRaw(cells.data())) {
                if (!each(row++, cells.data())) return true;
            }
        }
        if (const QSqlError error = cursor->Error(); error.isValid()) {
            m_db.NoteFailure(error);
            if (m_db.LastErrorKind() != DbError::ServerAway) {
                m_failed = true;
                return false;
            }
        }
    }
    // The rows the pass did not give as Value() gives them: after a connection that went, read
    // a block at a time on one opened anew; rows gone since the list was counted, as the
    // blocks hold them (empty when none does).
    return EachRowFrom(row, each);
}

bool PagedRows::ReadBlock(int first, Block& block) {
    block.first = first;
    const bool inOrder = m_lastRead >= 0 && first == m_lastRead + m_blockRows;
    // A cursor of a connection opened anew since is gone with its connection.
    if (m_cursor && (m_cursor->at != first || m_cursor->connection != m_db.ConnectionNumber()))
        m_cursor.reset();
    if (!m_cursor && inOrder) {
        // The second block in a row read in order: read on from one statement from here on.
        if (!m_db.Ready()) return false;
        auto cursor = std::make_unique<Cursor>(m_db);
        ++m_statements;
        Database::NoteStatement();
        if (cursor->rows->Start(m_db.SqlDialect().Translate(m_page(first, m_count - first)))) {
            cursor->at = first;
            m_cursor = std::move(cursor);
        } else {
            m_db.NoteFailure(cursor->rows->Error());
            if (m_db.LastErrorKind() != DbError::ServerAway) return false;
        }
    }
    m_lastRead = first;
    if (m_cursor) {
        const size_t columns = size_t(m_columns.size());
        block.cells.resize(size_t(m_blockRows) * columns);
        while (block.rows < m_blockRows &&
               m_cursor->rows->NextInto(block.cells.data() + size_t(block.rows) * columns)) {
            ++block.rows;
            ++m_cursor->at;
        }
        block.cells.resize(size_t(block.rows) * columns);
        const QSqlError error = m_cursor->rows->Error();
        const bool failed = error.isValid();
        if (failed || m_cursor->at >= m_count || block.rows < m_blockRows) m_cursor.reset();
        if (!failed) return true;
        m_db.NoteFailure(error);
        if (m_db.LastErrorKind() != DbError::ServerAway) return false;
        block.rows = 0;
        block.cells.clear();
    }
    // The connection went while the rows were read: reading changes nothing, so the block is
    // read once more by itself, on a connection opened anew.
    ResultSet rs;
    ++m_statements;
    const int end = std::min(m_count, first + m_blockRows);
    if (m_reversed && first > m_count / 2 && end > first) {
        // Nearer the end: the same rows read backwards from the end, then turned round.
        if (!m_db.Select(m_reversed(m_count - end, end - first), rs)) return false;
        Hold(rs, true, block);
        return true;
    }
    if (!m_db.Select(m_page(first, m_blockRows), rs)) return false;
    Hold(rs, false, block);
    return true;
}

void PagedRows::Hold(const ResultSet& rs, bool turned, Block& block) const {
    const int columns = int(m_columns.size());
    block.rows = rs.RecordCount();
    block.cells.assign(size_t(block.rows) * size_t(columns), QVariant());
    for (int r = 0; r < block.rows; ++r) {
        const int from = turned ? block.rows - 1 - r : r;
        for (int c = 0; c < columns && c < rs.Columns().size(); ++c)
            block.cells[size_t(r) * size_t(columns) + size_t(c)] = rs.At(from, c);
    }
}

const PagedRows::Block* PagedRows::BlockOf(int row) {
    const int first = row / m_blockRows * m_blockRows;
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        if (it->first != first) continue;
        if (it != m_blocks.begin()) m_blocks.splice(m_blocks.begin(), m_blocks, it);
        return &m_blocks.front();
    }
    Block block;
    if (!ReadBlock(first, block)) {
        m_failed = true;
        return nullptr;
    }
    ++m_blocksRead;
    m_blocks.push_front(std::move(block));
    while (int(m_blocks.size()) > m_keptBlocks)
        m_blocks.pop_back();
    return &m_blocks.front();
}

QVariant PagedRows::Value(int row, int column) {
    if (row < 0 || row >= m_count || column < 0 || column >= m_columns.size()) return {};
    const Block* block = BlockOf(row);
    if (!block) return {};
    const int at = row - block->first;
    if (at < 0 || at >= block->rows) return {};
    return block->cells[size_t(at) * size_t(m_columns.size()) + size_t(column)];
}

} // namespace tev
