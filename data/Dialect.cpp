#include "data/Dialect.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace tev {

DbError Dialect::ErrorKindOf(const QSqlError& error) const {
    return ErrorKind(error.nativeErrorCode());
}

bool Dialect::ConnectionLost(const QSqlDatabase&) const {
    return false;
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
    for (const auto& kind : kinds)
        out.replace(kind.token, ColumnType(kind.column));
    return out.replace(u"{keyed}"_s, KeyedTableOptions());
}

} // namespace tev
