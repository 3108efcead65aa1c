#pragma once
// The rows of a read statement stepped one at a time on a connection, each row's values as the
// engine's driver gives them (whole numbers as 64-bit integers, fractions as doubles, texts as
// strings, an empty value as a null string). Inside the data layer only: the connection's
// dialect opens one (Dialect::OpenCursor), Database and the paged rows read through it.

#include "data/RawCell.h"

#include <QByteArray>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

namespace tev {

class RowCursor {
public:
    virtual ~RowCursor() = default;
    // Starts the statement; false, with Error(), when it could not start.
    virtual bool Start(const QString& sql) = 0;
    // The names of the result's columns (known once started).
    virtual const QStringList& Columns() const = 0;
    // The next row's values into cells (as many as there are columns); false at the end of the
    // rows, or when the engine failed (Error() is then valid).
    virtual bool NextInto(QVariant* cells) = 0;
    // The same into row, made the columns' size. A row handed on (shared) is not copied: a new
    // one is made.
    bool Next(QVector<QVariant>& row) {
        const qsizetype columns = Columns().size();
        if (row.size() != columns || !row.isDetached()) row = QVector<QVariant>(columns);
        return NextInto(row.data());
    }
    // The next row's cells as the engine holds them (as many as there are columns); false as
    // NextInto. Where the engine is read through its driver, the driver's values: a text as its
    // UTF-8, any other as a Value.
    virtual bool NextRaw(RawCell* cells);
    virtual QSqlError Error() const = 0;

private:
    QVector<QVariant> m_held;
    std::vector<QByteArray> m_texts;
};

} // namespace tev
