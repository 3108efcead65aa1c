/*
 * Gives the base Dialect its defaults, so that an engine overrides only what differs. The features
 * of a server (sessions, the change channel, private tables, retries, statement triggers) answer
 * with no statements, false or nothing, and so do the page check and the direct writer. Dates, row
 * limits and upserts get the text both engines read. Reads go through the driver's forward-only
 * query. SchemaText turns the column tokens into the engine's words through the subclass's
 * ColumnType and KeyedTableOptions.
 */
#include "data/Dialect.h"

#include "data/RowCursor.h"
#include "data/RowWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace tev {

DbError Dialect::ErrorKindOf(const QSqlError& error) const {
    return ErrorKind(error.nativeErrorCode());
}

bool Dialect::ConnectionLost(const QSqlDatabase&) const {
    return false;
}

QString Dialect::NameSessionStatement(const QString&) const {
    return {};
}

QString Dialect::ChangeChannel() const {
    return {};
}

QString Dialect::NoticeStatement(const QString&) const {
    return {};
}

QString Dialect::DateLiteral(const QDate& date) const {
    return u"'"_s + date.toString(u"yyyy-MM-dd"_s) + u"'"_s;
}

QString Dialect::LimitOffset(int limit, int offset) const {
    return u" Limit %1 Offset %2"_s.arg(limit).arg(offset);
}

bool Dialect::HasStatementTriggers() const {
    return false;
}

QStringList Dialect::CreateStatementTrigger(const Trigger&) const {
    return {};
}

bool Dialect::MayRetry(const QSqlError&) const {
    return false;
}

QStringList Dialect::PrivateTable(const QString&) const {
    return {};
}

QStringList Dialect::DropPrivateTables() const {
    return {};
}

// Example: table T, key Id, columns Id and Name give "INSERT INTO T (Id, Name) VALUES (?, ?) ON
// CONFLICT (Id) DO UPDATE SET Name = excluded.Name". The key gets a mark but no assignment.
QString Dialect::Upsert(const QString& table, const QString& keyColumn, const QStringList& columns) const {
    QStringList marks, sets;
    for (const QString& c : columns) {
        marks << u"?"_s;
        if (c != keyColumn) sets << u"%1 = excluded.%1"_s.arg(c);
    }
    return u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5"_s.arg(
        table, columns.join(u", "_s), marks.join(u", "_s), keyColumn, sets.join(u", "_s));
}

QString Dialect::SchemaText(const QString& text) const {
    static const struct {
        QString token;
        Column column;
    } kinds[] = {
        {u"{identity}"_s, Column::Identity}, {u"{key}"_s, Column::Key},
        {u"{integer}"_s, Column::Integer},   {u"{units}"_s, Column::Units},
        {u"{amount}"_s, Column::Amount},     {u"{text}"_s, Column::Text},
        {u"{name}"_s, Column::Name},
    };
    QString out = text;
    // Each token is replaced everywhere in the text, in the order of the table; {keyed} is
    // replaced last.
    for (const auto& kind : kinds)
        out.replace(kind.token, ColumnType(kind.column));
    return out.replace(u"{keyed}"_s, KeyedTableOptions());
}

Dialect::PageCheck Dialect::CheckPages(Database&, bool) const {
    return {};
}

void Dialect::WatchLongStatements(Database&, const std::function<void()>*) const {}

namespace {

// Rows through the driver's forward-only query.
class DriverCursor final : public RowCursor {
public:
    explicit DriverCursor(const QSqlDatabase& connection) : m_query(connection) {
        // Forward-only lets the driver drop each row once it is passed, so a long read keeps only
        // the current row.
        m_query.setForwardOnly(true);
    }
    bool Start(const QString& sql) override {
        if (!m_query.exec(sql)) return false;
        // The column names are taken once, after the statement ran, in the driver's spelling;
        // NextInto copies that many values.
        const QSqlRecord record = m_query.record();
        for (int i = 0; i < record.count(); ++i)
            m_columns << record.fieldName(i);
        return true;
    }
    const QStringList& Columns() const override { return m_columns; }
    // row must have room for one value per column. False both at the end of the rows and on a
    // failure; Error tells them apart.
    bool NextInto(QVariant* row) override {
        if (!m_query.next()) return false;
        const int columns = int(m_columns.size());
        for (int i = 0; i < columns; ++i)
            row[i] = m_query.value(i);
        return true;
    }
    QSqlError Error() const override { return m_query.lastError(); }

private:
    QSqlQuery m_query;
    QStringList m_columns;
};

} // namespace

std::unique_ptr<RowCursor> Dialect::OpenCursor(const QSqlDatabase& connection) const {
    return std::make_unique<DriverCursor>(connection);
}

qint64 Dialect::StepEveryCell(const QSqlDatabase&, const QString&) const {
    return -1;
}

std::unique_ptr<RowWriter> Dialect::OpenWriter(const QSqlDatabase&) const {
    return nullptr;
}

} // namespace tev
