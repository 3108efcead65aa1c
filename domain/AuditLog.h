#pragma once
// The log of changes to the books: every store, change and delete of a bill, voucher,
// customer, account, salesman row, option and password, every change of the agency's details,
// and every use of the modification password, writes one row of AuditLog inside the
// transaction of the change itself, so a change that does not land leaves no row and a row
// never describes a change that did not land. The program only adds rows; none is ever
// changed or deleted.
//
// A row says when (the database's clock), who (the signed-in user, Database::SessionUser) on
// which PC, what (kind, action, key, the number or name), and for a change the fields that
// changed with their values before and after ("金额：100 → 150"); for an add and a delete the
// fields as written or as they were, so a deleted record's history stays readable. A password
// is never written, only that it changed.

#include "data/Database.h"
#include "domain/Outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tev {

enum class AuditKind {
    Bill,
    Voucher,
    Customer,
    Account,
    Salesman,
    Option,
    Password,
    ModifyPassword,
    Agency,
    Data
};
enum class AuditAction { Add, Change, Delete, Granted, Refused, Repair };

// The words a log row stores and shows: "开单", "凭证", "客户", "帐户", "业务员", "参数", "密码",
// "修改密码", "单位信息", "数据"; "新增", "修改", "删除", "通过", "拒绝", "修复".
QString AuditKindText(AuditKind kind);
QString AuditActionText(AuditAction action);

// The fields of a record of kind as they are stored now (one statement), to compare with what
// a change writes; empty when the record is gone. A failed read is false.
bool AuditRead(Database& db, AuditKind kind, qint64 key, QVariantMap* fields);

// Lines of a change: each field written whose value differs from before, in the kind's words
// ("金额：100 → 150"); for an add (before empty) or a delete (written empty) every field that
// holds something ("金额：100").
QStringList AuditLines(AuditKind kind, const QVariantMap& before, const FieldValues& written);
QStringList AuditLines(AuditKind kind, const QVariantMap& before, const QVariantMap& after);

// One row of the log, written by the connection's user on this PC. False when the statement
// failed (the caller's transaction then fails as a whole).
bool WriteAudit(Database& db, AuditKind kind, AuditAction action, qint64 key, const QString& name,
                const QStringList& lines);
// Adds a record of kind and its log row ("新增", the values written), on a server in one round
// trip; run inside the store's transaction. The new key, or -1.
qint64 InsertLogged(Database& db, AuditKind kind, const FieldValues& values, const QString& name);

// The number or name a log row gives a record of kind: the value of its naming column
// (BillSerial, MoneySerial, CustomerName, …) as written, else as it was.
QString AuditName(AuditKind kind, const QVariantMap& before, const FieldValues& written = {});

// A change of the record of kind with key, read, written and logged in one transaction: with a
// version, a stamped change (domain/RowVersions.h) by who. The rows changed: 1; 0 when the
// version or the row is gone (nothing written, nothing logged); -1 when a statement failed.
int ChangeLogged(Database& db, AuditKind kind, qint64 key, const FieldValues& values, const QString& who,
                 std::optional<qint64> version);
// The same for a delete; more lines (what went with it) are added to the log row.
int DeleteLogged(Database& db, AuditKind kind, qint64 key, std::optional<qint64> version,
                 const QStringList& more = {});

// A row of the log as read back.
struct AuditRow {
    qint64 index = 0;
    QString time, user, machine, kind, action;
    qint64 key = 0;
    QString name, changes;
};
// The history of one record, oldest first. A failure carries "数据库打开失败".
Result<QList<AuditRow>> AuditHistory(Database& db, AuditKind kind, qint64 key);

// What "操作日志" looks for: a period of days (an invalid date leaves that end open), one user
// (empty: everybody), one kind (AuditKindText; empty: every kind) and a text the number or
// name or the changes contain (empty: any).
struct AuditSearch {
    QDate from, to;
    QString user, kind, text;
    qint64 key = 0; // with kind: one record's own history
};
// The rows "操作日志" shows at most, the newest.
inline constexpr int kAuditRowsShown = 5000;
// The rows found, newest first, at most kAuditRowsShown of them (a change's lines joined by
// "；"), with how many there are in all in *found. A failure carries "数据库打开失败".
Result<ResultSet> AuditRows(Database& db, const AuditSearch& search, int* found);
// The users named in the log, for the search's list. A failure carries "数据库打开失败".
Result<QStringList> AuditUsers(Database& db);
// The words of every kind, as the search's list offers them.
QStringList AuditKindTexts();

} // namespace tev
