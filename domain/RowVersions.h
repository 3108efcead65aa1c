#pragma once
// Rows a user edits carry a version (RowVersion), counted up by every change, with who changed
// them last and when by the database's clock (RowChangedBy, RowChangedAt). A window remembers
// the version it showed; its change and its delete name that version in the same statement, so
// that a row another PC changed meanwhile is refused, never silently overwritten.

#include "data/Database.h"
#include "domain/Outcome.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace tev {

// What a window read of a row: its version, who changed it last and when.
struct RowStamp {
    qint64 version = 0;
    QString by;
    QString at;
};

// The stamp of the current row of rs.
RowStamp StampOf(const ResultSet& rs);

// The row of table whose keyColumn is key written with values, its version counted up and who
// (with the database's clock) noted, when its version is still version. The rows changed: 1
// when written, 0 when the row changed meanwhile or is gone (ChangedMeanwhile tells which), -1
// when the statement failed.
int UpdateStamped(Database& db, const QString& table, const QString& keyColumn, qint64 key,
                  const FieldValues& values, const QString& who, qint64 version);
// The row deleted when its version is still version; the same answers.
int DeleteStamped(Database& db, const QString& table, const QString& keyColumn, qint64 key, qint64 version);

// A field a window shows, as it read it and as it is now, in the window's words.
struct FieldChange {
    const char16_t* field;
    QString before, after;
};
// One line for each field that differs ("金额：100 → 150", an empty text shown as "（空）").
QStringList ChangeLines(std::initializer_list<FieldChange> fields);

// Every row of table whose column holds from gets to instead, its version counted up (a
// window showing one of them then stores on a version that is gone, and is told). The rows
// changed, or -1 when the statement failed.
int CarryName(Database& db, const QString& table, const QString& column, const QString& from,
              const QString& to);

// Why a stamped change or delete wrote nothing: the row is gone (missing, as Gone), or another
// changed it since ("该记录已被{who}于{time}修改，请重新打开后再修改", Stale); a failed read
// carries "数据库打开失败".
Outcome ChangedMeanwhile(Database& db, const QString& table, const QString& keyColumn, qint64 key,
                         const QString& missing);

} // namespace tev
