/*
 * Records changes to the database's records in an AuditLog table and reads the log back. A static
 * table per audit kind gives the record's table, key column, naming column and captioned fields.
 * AuditRead fetches a record's current fields, and AuditLines turns a before/after pair of field
 * maps into caption lines. WriteAudit and InsertLogged store a log row. ChangeLogged and
 * DeleteLogged read the record, write or delete it and log it inside one db.Transaction call.
 * AuditHistory, AuditRows and AuditUsers query the log for display and search.
 */
#include "domain/AuditLog.h"

#include "data/Dialect.h"
#include "domain/RowVersions.h"
#include "rules/PublicFunction.h"

#include <QSysInfo>

#include <vector>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// A secret (a password) and a picture are never written out: only whether they were set,
// changed or cleared.
enum class Shown { Text, Amount, Secret, Picture };

// A column of a kind's table, the caption its log lines use, and how its value is written.
struct Field {
    const char16_t* column;
    const char16_t* caption;
    Shown shown = Shown::Text;
};

// How one audit kind maps onto its table: the key column locates a record, and the naming column
// gives the log row's name.
struct KindInfo {
    const char16_t* text;
    const char16_t* table;
    const char16_t* key;
    const char16_t* name; // the column that names a record in the log
    std::vector<Field> fields;
};

// The entry for a kind is found at the kind's integer value, so the entries must stay in the order
// of AuditKind's values, the same order AuditKindTexts lists them in.
const KindInfo& Info(AuditKind kind) {
    static const KindInfo kinds[] = {
        {u"开单",
         u"Bill",
         u"BillIndex",
         u"BillSerial",
         {{u"BillKind", u"类型"},
          {u"BillSerial", u"单据编号"},
          {u"BillCreateTime", u"日期"},
          {u"BillUser", u"客户名称"},
          {u"BillSum", u"金额", Shown::Amount},
          {u"BillReason", u"收支种类"},
          {u"BillState", u"业务进度"},
          {u"BillRemark", u"备注"},
          {u"BillMan", u"经办人"},
          {u"BillRecordTime", u"录入日期"}}},
        {u"凭证",
         u"MoneyTable",
         u"MoneyIndex",
         u"MoneySerial",
         {{u"MoneySerial", u"单据编号"},
          {u"MoneyCreateTime", u"日期"},
          {u"MoneyAccount", u"帐户编号"},
          {u"MoneyUser", u"客户名称"},
          {u"MoneyBill", u"关联开单"},
          {u"MoneySum", u"金额", Shown::Amount},
          {u"MoneyReason", u"收支项目"},
          {u"MoneyType", u"款项类别"},
          {u"MoneyToken", u"款项凭证"},
          {u"MoneyRemark", u"备注"},
          {u"MoneyMan", u"经办人"},
          {u"MoneyRecordTime", u"录入日期"}}},
        {u"客户",
         u"Customer",
         u"CustomerIndex",
         u"CustomerName",
         {{u"CustomerName", u"客户名称"},
          {u"CustomerContact", u"联系人"},
          {u"CustomerPhone", u"电话"},
          {u"CustomerHandPhone", u"手机"},
          {u"CustomerFax", u"传真"},
          {u"CustomerEMail", u"电子邮件"},
          {u"CustomerWebsite", u"网址"},
          {u"CustomerAddress", u"地址"},
          {u"CustomerRemark", u"备注"},
          {u"CustomerOwe", u"期初欠款", Shown::Amount},
          {u"CustomerMan", u"业务员"}}},
        {u"帐户",
         u"Account",
         u"AccountIndex",
         u"AccountName",
         {{u"AccountName", u"帐户名称"},
          {u"AccountBase", u"起初金额", Shown::Amount},
          {u"AccountMan", u"建立人"}}},
        {u"业务员",
         u"Power",
         u"PowerIndex",
         u"PowerName",
         {{u"PowerName", u"业务员名称"},
          {u"PowerKey", u"登录密码", Shown::Secret},
          {u"PowerPicture", u"图片地址"},
          {u"PowerRange", u"管理权限"}}},
        {u"参数",
         u"Parameter",
         u"ParameterIndex",
         u"ParameterValue",
         {{u"ParameterType", u"列表"}, {u"ParameterValue", u"名称"}}},
        {u"密码", u"Power", u"PowerIndex", u"PowerName", {{u"PowerKey", u"密码", Shown::Secret}}},
        {u"修改密码", u"Power", u"PowerIndex", u"PowerName", {}},
        {u"单位信息",
         u"Agency",
         u"AgencyIndex",
         u"AgencyName",
         {{u"AgencyName", u"单位名称"},
          {u"AgencyAddress", u"地址"},
          {u"AgencyPhone", u"电话"},
          {u"AgencyBank", u"开户银行"},
          {u"AgencyAccount", u"银行帐号"},
          {u"AgencySeal", u"印章图片", Shown::Picture}}},
        // The data check's repairs: a row for the database as a whole.
        {u"数据", u"Setting", u"SettingIndex", u"SettingValue", {}},
    };
    return kinds[int(kind)];
}

// An invalid or null value gives empty text, which later counts as no value. Amounts on both sides
// go through FormatAmount, so before and after are compared as the same shown text.
QString ValueText(const Field& field, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    if (field.shown == Shown::Amount) return FormatAmount(value.toDouble());
    return value.toString();
}

// A password or a picture is never written: only whether it was set, changed or cleared.
QString SecretLine(const Field& field, const QString& before, const QString& after, bool adding) {
    // An unchanged value gives no line. When adding, an empty value gives no line either, since
    // there was nothing to clear. When adding a password, the empty before gives "已设置".
    if (before == after) return {};
    const QString caption = QString::fromUtf16(field.caption);
    if (after.isEmpty()) return adding ? QString() : caption + u"：已清除"_s;
    if (before.isEmpty()) return caption + u"：已设置"_s;
    return caption + u"：已修改"_s;
}

} // namespace

QString AuditKindText(AuditKind kind) {
    return QString::fromUtf16(Info(kind).text);
}

QString AuditActionText(AuditAction action) {
    static const char16_t* const texts[] = {u"新增", u"修改", u"删除", u"通过", u"拒绝", u"修复"};
    return QString::fromUtf16(texts[int(action)]);
}

// Returns false only when the query fails. A missing record returns true with an empty map, which
// AuditLines then treats as an added record.
bool AuditRead(Database& db, AuditKind kind, qint64 key, QVariantMap* fields) {
    const KindInfo& info = Info(kind);
    fields->clear();
    QStringList columns;
    for (const Field& f : info.fields)
        columns << QString::fromUtf16(f.column);
    // The naming column too, for the log row's name.
    if (const QString name = QString::fromUtf16(info.name); !columns.contains(name)) columns << name;
    ResultSet rs;
    if (!db.Query(u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(
                      columns.join(u", "_s), QString::fromUtf16(info.table), QString::fromUtf16(info.key)),
                  {key}, &rs))
        return false;
    if (rs.IsEmpty()) return true;
    // Result columns come in the order they were selected, so column c of the row belongs to
    // columns[c].
    for (int c = 0; c < columns.size(); ++c)
        fields->insert(columns[c], rs.At(0, c));
    return true;
}

// An empty before means the record is being added, and an empty after means it is being deleted.
// In both cases every non-empty field is listed as "caption：value". A change lists only fields
// whose shown text differs, as "caption：old → new".
QStringList AuditLines(AuditKind kind, const QVariantMap& before, const QVariantMap& after) {
    const bool adding = before.isEmpty();
    const bool deleting = after.isEmpty();
    QStringList lines;
    for (const Field& f : Info(kind).fields) {
        const QString column = QString::fromUtf16(f.column);
        // A change's map holds only the columns it writes, so absent columns are skipped rather
        // than shown as cleared.
        if (!adding && !deleting && !after.contains(column)) continue; // not written by this change
        const QString was = ValueText(f, before.value(column));
        const QString now = ValueText(f, after.value(column));
        if (f.shown == Shown::Secret || f.shown == Shown::Picture) {
            // A deleted record's secrets and pictures produce no line at all.
            const QString line = deleting ? QString() : SecretLine(f, was, now, adding);
            if (!line.isEmpty()) lines << line;
            continue;
        }
        const QString caption = QString::fromUtf16(f.caption);
        if (adding || deleting) {
            const QString value = adding ? now : was;
            if (!value.isEmpty()) lines << caption + u"："_s + value;
        } else if (was != now) {
            // An empty side is written "（空）", so clearing a remark reads "备注：old → （空）".
            lines << caption + u"："_s + (was.isEmpty() ? u"（空）"_s : was) + u" → "_s +
                         (now.isEmpty() ? u"（空）"_s : now);
        }
    }
    return lines;
}

// Turns the written columns into a map. A column written twice keeps its last value, since
// QVariantMap::insert replaces.
QStringList AuditLines(AuditKind kind, const QVariantMap& before, const FieldValues& written) {
    QVariantMap after;
    for (const auto& [column, value] : written)
        after.insert(column, value);
    return AuditLines(kind, before, after);
}

// The written value wins, so a renamed record is logged under its new name.
QString AuditName(AuditKind kind, const QVariantMap& before, const FieldValues& written) {
    const QString column = QString::fromUtf16(Info(kind).name);
    for (const auto& [c, value] : written)
        if (c == column) return value.toString();
    return before.value(column).toString();
}

// Returns the rows changed, 0 when nothing matched (no log row is written), or -1 when reading,
// writing or logging failed. The record is read before the update so the lines can show old
// values.
int ChangeLogged(Database& db, AuditKind kind, qint64 key, const FieldValues& values, const QString& who,
                 std::optional<qint64> version) {
    const KindInfo& info = Info(kind);
    const QString table = QString::fromUtf16(info.table), keyColumn = QString::fromUtf16(info.key);
    int changed = 0;
    const bool ok = db.Transaction([&] {
        QVariantMap before;
        if (!AuditRead(db, kind, key, &before)) return false;
        changed = version ? UpdateStamped(db, table, keyColumn, key, values, who, *version)
                          : db.Update(table, values, keyColumn + u" = ?"_s, {key});
        // A negative count makes the lambda return false, so ok is false and -1 comes back. A zero
        // count returns true with nothing logged.
        if (changed <= 0) return changed == 0; // nothing written: nothing to log
        return WriteAudit(db, kind, AuditAction::Change, key, AuditName(kind, before, values),
                          AuditLines(kind, before, values));
    });
    return ok ? changed : -1;
}

// Same flow as ChangeLogged. The log lines list every non-empty field of the deleted record,
// followed by the caller's extra lines in more.
int DeleteLogged(Database& db, AuditKind kind, qint64 key, std::optional<qint64> version,
                 const QStringList& more) {
    const KindInfo& info = Info(kind);
    const QString table = QString::fromUtf16(info.table), keyColumn = QString::fromUtf16(info.key);
    int deleted = 0;
    const bool ok = db.Transaction([&] {
        QVariantMap before;
        if (!AuditRead(db, kind, key, &before)) return false;
        deleted = version ? DeleteStamped(db, table, keyColumn, key, *version)
                          : db.Delete(table, keyColumn + u" = ?"_s, {key});
        if (deleted <= 0) return deleted == 0;
        return WriteAudit(db, kind, AuditAction::Delete, key, AuditName(kind, before),
                          AuditLines(kind, before, QVariantMap()) + more);
    });
    return ok ? deleted : -1;
}

namespace {

// A log row's columns but its key.
FieldValues LogValues(Database& db, AuditKind kind, AuditAction action, const QString& name,
                      const QStringList& lines) {
    // The columns WriteAudit and InsertLogged share; each of them adds the log row's key and time
    // itself.
    return {{u"LogUser"_s, db.SessionUser()},
            {u"LogMachine"_s, QSysInfo::machineHostName()},
            {u"LogKind"_s, AuditKindText(kind)},
            {u"LogAction"_s, AuditActionText(action)},
            {u"LogName"_s, name},
            {u"LogChanges"_s, lines.join(u'\n')}};
}

} // namespace

bool WriteAudit(Database& db, AuditKind kind, AuditAction action, qint64 key, const QString& name,
                const QStringList& lines) {
    // LogTime takes the dialect's current-time expression as its mark instead of a "?". It
    // therefore has no entry in values, while every later column adds one mark and one value,
    // keeping the three lists in step.
    QStringList columns{u"LogTime"_s}, marks{db.SqlDialect().NowSecondsText()};
    QVariantList values;
    FieldValues fields = LogValues(db, kind, action, name, lines);
    fields.append({u"LogKey"_s, key});
    for (const auto& [column, value] : fields) {
        columns << column;
        marks << u"?"_s;
        values << value;
    }
    return db.Query(
        u"INSERT INTO AuditLog (%1) VALUES (%2)"_s.arg(columns.join(u", "_s), marks.join(u", "_s)), values);
}

qint64 InsertLogged(Database& db, AuditKind kind, const FieldValues& values, const QString& name) {
    const KindInfo& info = Info(kind);
    // The new record's key does not exist before the insert, so the log row's key column is passed
    // by name rather than as a value. The lines use an empty before, so they list the added
    // values.
    return db.InsertFollowed(QString::fromUtf16(info.table), QString::fromUtf16(info.key), values,
                             u"AuditLog"_s, u"LogKey"_s,
                             LogValues(db, kind, AuditAction::Add, name, AuditLines(kind, {}, values)),
                             {{u"LogTime"_s, db.SqlDialect().NowSecondsText()}});
}

Result<QList<AuditRow>> AuditHistory(Database& db, AuditKind kind, qint64 key) {
    ResultSet rs;
    // Rows come in ascending LogIndex. A failed query gives "数据库打开失败".
    if (!db.Query(
            u"SELECT LogIndex, LogTime, LogUser, LogMachine, LogKind, LogAction, LogKey, LogName, LogChanges "
            "FROM AuditLog WHERE LogKind = ? AND LogKey = ? ORDER BY LogIndex"_s,
            {AuditKindText(kind), key}, &rs))
        return Outcome::Fail(u"数据库打开失败"_s, db);
    QList<AuditRow> rows;
    for (rs.First(); !rs.Eof(); rs.Next())
        rows << AuditRow{
            rs.AsInteger(u"LogIndex"_s),  rs.AsString(u"LogTime"_s), rs.AsString(u"LogUser"_s),
            rs.AsString(u"LogMachine"_s), rs.AsString(u"LogKind"_s), rs.AsString(u"LogAction"_s),
            rs.AsInteger(u"LogKey"_s),    rs.AsString(u"LogName"_s), rs.AsString(u"LogChanges"_s)};
    return rows;
}

QStringList AuditKindTexts() {
    QStringList texts;
    // The same kinds, in the same order, as the entries in Info.
    for (AuditKind kind : {AuditKind::Bill, AuditKind::Voucher, AuditKind::Customer, AuditKind::Account,
                           AuditKind::Salesman, AuditKind::Option, AuditKind::Password,
                           AuditKind::ModifyPassword, AuditKind::Agency, AuditKind::Data})
        texts << AuditKindText(kind);
    return texts;
}

Result<ResultSet> AuditRows(Database& db, const AuditSearch& search, int* found) {
    // "1 = 1" keeps the joined condition valid when no filter is set.
    QStringList where{u"1 = 1"_s};
    QVariantList args;
    if (search.from.isValid()) {
        where << u"LogTime >= ?"_s;
        args << search.from.toString(Qt::ISODate);
    }
    if (search.to.isValid()) {
        where << u"LogTime < ?"_s; // up to the end of the last day
        // The bound is the day after the last day, compared with "<" against the ISO text. Entries
        // at any time on the last day are therefore kept.
        args << search.to.addDays(1).toString(Qt::ISODate);
    }
    if (!search.user.isEmpty()) {
        where << u"LogUser = ?"_s;
        args << search.user;
    }
    if (!search.kind.isEmpty()) {
        where << u"LogKind = ?"_s;
        args << search.kind;
        // A key only identifies a record within one kind's table, so it filters only when a kind
        // is given.
        if (search.key > 0) {
            where << u"LogKey = ?"_s;
            args << search.key;
        }
    }
    if (!search.text.isEmpty())
        where << u"(InStr(LogName, '%1') > 0 Or InStr(LogChanges, '%1') > 0)"_s.arg(SqlText(search.text));
    const QString condition = where.join(u" And "_s);
    ResultSet counted, rows;
    // The count uses the same condition and arguments, so found is the full number of matches even
    // though only kAuditRowsShown rows come back.
    if (!db.Query(u"Select Count(*) From AuditLog Where "_s + condition, args, &counted) ||
        // A change's lines shown on one line of the list (and of the exported sheet).
        !db.Query(
            u"Select LogIndex, LogTime, LogUser, LogMachine, LogKind, LogAction, LogKey, LogName, "
            "Replace(LogChanges, ?, '；') As LogChanges From AuditLog Where %1 Order By LogIndex Desc"_s.arg(
                condition) +
                db.SqlDialect().LimitOffset(kAuditRowsShown, 0),
            QVariantList{u"\n"_s} + args, &rows))
        return Outcome::Fail(u"数据库打开失败"_s, db);
    // An empty count result gives 0; otherwise found is the count from the first row's first cell.
    if (found) *found = counted.IsEmpty() ? 0 : int(counted.At(0, 0).toLongLong());
    return rows;
}

Result<QStringList> AuditUsers(Database& db) {
    ResultSet rs;
    // Only users who made at least one entry are listed, each once, in sorted order, skipping
    // empty users.
    if (!db.Query(u"Select Distinct LogUser From AuditLog Where LogUser <> '' Order By LogUser"_s, {}, &rs))
        return Outcome::Fail(u"数据库打开失败"_s, db);
    QStringList users;
    for (rs.First(); !rs.Eof(); rs.Next())
        users << rs.AsString(u"LogUser"_s);
    return users;
}

} // namespace tev
