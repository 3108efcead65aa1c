/*
 * Keeps the schema as statement texts: the first schema's tables, with column kinds in braces for
 * the dialect's SchemaText to spell, its indexes, and the tables and indexes the upgrade steps
 * add. SchemaObjects turns these into one list of tables, indexes and triggers for a dialect, and
 * MissingSchemaObjects compares that list by lowercased name with what the engine reports.
 * CreateSchema runs the first schema and then every migration step in one transaction.
 * FillShippedRows writes the rows ReservedRows lists, plus the salesman slots and options, and
 * CreateEmptyDatabase chains creating the file with both.
 */
#include "data/Schema.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Migrate.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// The first schema, in the kinds of column the dialect spells for its engine. Names are
// compared case-insensitively, as the system expects of its duplicate checks; dates are ISO
// text so that =, <= and Between compare correctly.
const char* const kTables[] = {
    R"(CREATE TABLE Customer (
        CustomerIndex {identity},
        CustomerName {name} NOT NULL DEFAULT '',
        CustomerContact {text} NOT NULL DEFAULT '',
        CustomerPhone {text} NOT NULL DEFAULT '',
        CustomerHandPhone {text} NOT NULL DEFAULT '',
        CustomerFax {text} NOT NULL DEFAULT '',
        CustomerEMail {text} NOT NULL DEFAULT '',
        CustomerWebsite {text} NOT NULL DEFAULT '',
        CustomerAddress {text} NOT NULL DEFAULT '',
        CustomerRemark {text} NOT NULL DEFAULT '',
        CustomerOwe {amount} NOT NULL DEFAULT 0,
        CustomerMan {name} NOT NULL DEFAULT ''))",
    R"(CREATE TABLE Bill (
        BillIndex {identity},
        BillKind {text} NOT NULL DEFAULT '',
        BillSerial {name} NOT NULL DEFAULT '',
        BillUser {name} NOT NULL DEFAULT '',
        BillSum {amount} NOT NULL DEFAULT 0,
        BillCreateTime {text} NOT NULL DEFAULT '',
        BillRecordTime {text} NOT NULL DEFAULT '',
        BillReason {name} NOT NULL DEFAULT '',
        BillState {name} NOT NULL DEFAULT '',
        BillRemark {text} NOT NULL DEFAULT '',
        BillMan {name} NOT NULL DEFAULT ''))",
    R"(CREATE TABLE MoneyTable (
        MoneyIndex {identity},
        MoneyAccount {integer} NOT NULL DEFAULT 0,
        MoneyBill {integer} NOT NULL DEFAULT 0,
        MoneyCreateTime {text} NOT NULL DEFAULT '',
        MoneyRecordTime {text} NOT NULL DEFAULT '',
        MoneyUser {name} NOT NULL DEFAULT '',
        MoneyReason {name} NOT NULL DEFAULT '',
        MoneyIn {amount} NOT NULL DEFAULT 0,
        MoneyOut {amount} NOT NULL DEFAULT 0,
        MoneySum {amount} NOT NULL DEFAULT 0,
        MoneyType {name} NOT NULL DEFAULT '',
        MoneyToken {name} NOT NULL DEFAULT '',
        MoneyRemark {text} NOT NULL DEFAULT '',
        MoneySerial {name} NOT NULL DEFAULT '',
        MoneyMan {name} NOT NULL DEFAULT ''))",
    R"(CREATE TABLE Account (
        AccountIndex {identity},
        AccountName {name} NOT NULL DEFAULT '',
        AccountBase {amount} NOT NULL DEFAULT 0,
        AccountMan {name} NOT NULL DEFAULT ''))",
    R"(CREATE TABLE Power (
        PowerIndex {identity},
        PowerName {name} NOT NULL DEFAULT '',
        PowerKey {text} NOT NULL DEFAULT '',
        PowerRole {text} NOT NULL DEFAULT '',
        PowerRange {text} NOT NULL DEFAULT '',
        PowerPicture {text} NOT NULL DEFAULT ''))",
    R"(CREATE TABLE Parameter (
        ParameterIndex {identity},
        ParameterType {integer} NOT NULL DEFAULT 0,
        ParameterValue {name} NOT NULL DEFAULT ''))",
    R"(CREATE TABLE Setting (
        SettingIndex {key},
        SettingValue {text} NOT NULL DEFAULT ''))",
    R"(CREATE TABLE PrintReport (
        ReportIndex {identity},
        ReportEnable {integer} NOT NULL DEFAULT 0,
        ReportGrid1 {text} NOT NULL DEFAULT '', ReportGrid2 {text} NOT NULL DEFAULT '',
        ReportGrid3 {text} NOT NULL DEFAULT '', ReportGrid4 {text} NOT NULL DEFAULT '',
        ReportGrid5 {text} NOT NULL DEFAULT '', ReportGrid6 {text} NOT NULL DEFAULT '',
        ReportGrid7 {text} NOT NULL DEFAULT '', ReportGrid8 {text} NOT NULL DEFAULT '',
        ReportGrid9 {text} NOT NULL DEFAULT ''))",
    R"(CREATE TABLE PrintList (
        ListIndex {key},
        ListValue {text} NOT NULL DEFAULT ''))",
    R"(CREATE TABLE PrintBigFont (
        BigFontIndex {identity},
        BigFontValue {text} NOT NULL DEFAULT ''))",
};

// Covering indexes (lookup column, then date, then amount) let every per-tile sum be
// answered from the index alone; the plain date indexes serve the day and month lists.
const char* const kIndexes[] = {
    "CREATE UNIQUE INDEX CustomerByName ON Customer (CustomerName)",
    "CREATE INDEX CustomerByMan ON Customer (CustomerMan)",
    "CREATE INDEX BillByUser ON Bill (BillUser, BillCreateTime, BillKind, BillSum)",
    "CREATE INDEX BillByDate ON Bill (BillCreateTime)",
    "CREATE INDEX BillByMan ON Bill (BillMan)",
    "CREATE INDEX MoneyByUser ON MoneyTable (MoneyUser, MoneyCreateTime, MoneySum)",
    "CREATE INDEX MoneyByBill ON MoneyTable (MoneyBill, MoneySum)",
    "CREATE INDEX MoneyByAccount ON MoneyTable (MoneyAccount, MoneyCreateTime, MoneySum)",
    "CREATE INDEX MoneyByDate ON MoneyTable (MoneyCreateTime)",
    "CREATE INDEX MoneyByMan ON MoneyTable (MoneyMan)",
    "CREATE UNIQUE INDEX AccountByName ON Account (AccountName)",
    "CREATE INDEX PowerByName ON Power (PowerName)",
    "CREATE INDEX ParameterByType ON Parameter (ParameterType, ParameterValue)",
    "CREATE INDEX PrintReportByEnable ON PrintReport (ReportEnable)",
};

// The indexes the upgrade steps added, each made by its step (data/Migrate.cpp).
const char* const kLaterIndexes[] = {
    "CREATE INDEX ParameterByTypeInOrder ON Parameter (ParameterType, ParameterIndex)",
    "CREATE INDEX BillByIndexSums ON Bill (BillIndex, BillSum, BillGetCents)",
    "CREATE INDEX MoneyByDateSums ON MoneyTable (MoneyCreateTime, MoneyAccount, MoneySum, MoneyIn, MoneyOut)",
    "CREATE INDEX IF NOT EXISTS AuditLogByRecord ON AuditLog (LogKind, LogKey)",
    "CREATE INDEX IF NOT EXISTS AuditLogByTime ON AuditLog (LogTime)",
};

// "CREATE [UNIQUE] INDEX [IF NOT EXISTS] Name ON Table (...)": its name and table.
QPair<QString, QString> IndexNameAndTable(const QString& sql) {
    // The optional group lets the IF NOT EXISTS statements match too. For "CREATE UNIQUE INDEX
    // CustomerByName ON Customer (CustomerName)" it captures CustomerByName and Customer; text
    // that does not match gives two empty names.
    static const QRegularExpression words(u"INDEX (?:IF NOT EXISTS )?(\\w+) ON (\\w+)"_s);
    const QRegularExpressionMatch m = words.match(sql);
    return {m.captured(1), m.captured(2)};
}

// The tables the upgrade steps added, made again by their own step when missing.
struct LaterTable {
    const char* name;
    int step; // the MigrationStep's from
};
// These tables have no statement text here. SchemaObjects lists them with an empty create list and
// with their step, and they are the only objects whose step is not -1.
const LaterTable kLaterTables[] = {{"AccountMonth", 2}, {"AuditLog", 8}, {"Agency", 9}, {"BillTotals", 10}};

} // namespace

// Same names and order as kTables. MissingTables checks only these, not the later tables.
QStringList RequiredTables() {
    return {u"Customer"_s,  u"Bill"_s,    u"MoneyTable"_s,  u"Account"_s,   u"Power"_s,
            u"Parameter"_s, u"Setting"_s, u"PrintReport"_s, u"PrintList"_s, u"PrintBigFont"_s};
}

QStringList ProgramTables() {
    return RequiredTables() << u"AuditLog"_s << u"Agency"_s;
}

const QList<QPair<QString, QString>>& NoticedTables() {
    static const QList<QPair<QString, QString>> tables = {
        {u"Customer"_s, u"CustomerIndex"_s}, {u"Bill"_s, u"BillIndex"_s},
        {u"MoneyTable"_s, u"MoneyIndex"_s},  {u"Account"_s, u"AccountIndex"_s},
        {u"Power"_s, u"PowerIndex"_s},       {u"Parameter"_s, u"ParameterIndex"_s},
        {u"Agency"_s, u"AgencyIndex"_s},
    };
    return tables;
}

// Built once, on the first call. The pattern takes each word followed by " {": "CustomerIndex
// {identity}" gives CustomerIndex, the line holding ReportGrid1 and ReportGrid2 gives both, and
// "CREATE TABLE Customer (" gives nothing. The columns the steps add are listed by hand, since
// kTables holds only the first schema.
const QStringList& SchemaColumnNames() {
    static const QStringList names = [] {
        QStringList out;
        // A column of the first schema is the word before its kind; the steps since add these.
        static const QRegularExpression column(u"(\\w+) \\{"_s);
        for (const char* table : kTables)
            for (const QRegularExpressionMatch& m : column.globalMatch(QString::fromUtf8(table)))
                out << m.captured(1);
        out << u"BillGetUnits"_s << u"BillGetCents"_s << u"MonthStart"_s << u"Units"_s << u"RowVersion"_s
            << u"RowChangedBy"_s << u"RowChangedAt"_s << u"LogIndex"_s << u"LogTime"_s << u"LogUser"_s
            << u"LogMachine"_s << u"LogKind"_s << u"LogAction"_s << u"LogKey"_s << u"LogName"_s
            << u"LogChanges"_s << u"AgencyIndex"_s << u"AgencyName"_s << u"AgencyAddress"_s
            << u"AgencyPhone"_s << u"AgencyBank"_s << u"AgencyAccount"_s << u"AgencySeal"_s;
        return out;
    }();
    return names;
}

// Looks only through kLaterIndexes and compares names exactly, case included. A first-schema index
// name, or any other name, gives an empty string.
QString IndexStatement(const QString& name) {
    for (const char* sql : kLaterIndexes)
        if (IndexNameAndTable(QString::fromUtf8(sql)).first == name) return QString::fromUtf8(sql);
    return {};
}

// The list comes in this order: the first tables with their statements spelled for d, the later
// tables with none, the first and then the later indexes with their text unchanged, then the
// dialect's totals triggers. A table's table field is its own name; an index's is the table named
// after ON.
QList<SchemaObject> SchemaObjects(const Dialect& d) {
    QList<SchemaObject> out;
    static const QRegularExpression tableName(u"CREATE TABLE (\\w+)"_s);
    for (const char* sql : kTables) {
        const QString text = QString::fromUtf8(sql);
        const QString name = tableName.match(text).captured(1);
        out.append({SchemaObject::Kind::Table, name, name, {d.SchemaText(text)}, -1});
    }
    for (const LaterTable& t : kLaterTables)
        out.append(
            {SchemaObject::Kind::Table, QString::fromUtf8(t.name), QString::fromUtf8(t.name), {}, t.step});
    // Generic, so one body serves both index arrays even though their lengths differ.
    const auto indexes = [&out](const auto& list) {
        for (const char* sql : list) {
            const QString text = QString::fromUtf8(sql);
            const auto [name, table] = IndexNameAndTable(text);
            out.append({SchemaObject::Kind::Index, name, table, {text}, -1});
        }
    };
    indexes(kIndexes);
    indexes(kLaterIndexes);
    for (const KeptTrigger& t : TotalsTriggers(d))
        out.append({SchemaObject::Kind::Trigger, t.name, t.table, t.create, -1});
    return out;
}

// Keys are "kind name", with the name lowercased on both sides, so Customer and a server's
// customer both give "table customer". The kind the engine reports is used as it comes, so it must
// read table, index or trigger. A trigger that exists is still listed, with changed set, when its
// stored definition differs from the dialect's form of this version's text beyond runs of
// whitespace, which simplified() collapses. An empty list means nothing is missing; nullopt means
// the engine could not be asked.
std::optional<QList<SchemaObject>> MissingSchemaObjects(Database& db) {
    const Dialect& d = db.SqlDialect();
    ResultSet rs;
    if (!db.Query(d.SchemaObjectsStatement(), {}, &rs)) return std::nullopt;
    // Names as the engine keeps them (a server folds them to lower case).
    QHash<QString, QString> present; // "kind name" → a trigger's definition
    for (rs.First(); !rs.Eof(); rs.Next())
        present.insert(rs.AsString(u"kind"_s) + u' ' + rs.AsString(u"name"_s).toLower(),
                       rs.AsString(u"definition"_s));
    QList<SchemaObject> missing;
    for (const SchemaObject& o : SchemaObjects(d)) {
        const QString kind = o.kind == SchemaObject::Kind::Table   ? u"table"_s
                             : o.kind == SchemaObject::Kind::Index ? u"index"_s
                                                                   : u"trigger"_s;
        const auto found = present.constFind(kind + u' ' + o.name.toLower());
        if (found == present.constEnd())
            missing << o;
        else if (o.kind == SchemaObject::Kind::Trigger &&
                 found->simplified() != d.TriggerDefinition(o.create).simplified())
            missing << SchemaObject{o.kind, o.name, o.table, o.create, o.step, true};
    }
    return missing;
}

// A failed listing is answered with every required table, so a caller sees an unreadable database
// as lacking all ten. Names are compared lowercased, as in MissingSchemaObjects.
QStringList MissingTables(Database& db) {
    ResultSet rs;
    if (!db.Query(db.SqlDialect().TableListStatement(), {}, &rs)) return RequiredTables();
    QStringList present;
    for (rs.First(); !rs.Eof(); rs.Next())
        present << rs.AsString(u"name"_s).toLower();
    QStringList missing;
    for (const QString& t : RequiredTables())
        if (!present.contains(t.toLower())) missing << t;
    return missing;
}

// Each loop returns false at the first statement that fails, so nothing after it runs. The schema
// version is written only when everything before it succeeded. kLaterIndexes are not run here.
bool CreateSchema(Database& db) {
    // The first schema, then every step since: a new file and an upgraded one are alike.
    return db.Transaction([&] {
        for (const QString& sql : db.SqlDialect().SchemaPreamble())
            if (!db.Query(sql, {})) return false;
        for (const char* sql : kTables)
            if (!db.Query(db.SqlDialect().SchemaText(QString::fromUtf8(sql)), {})) return false;
        for (const char* sql : kIndexes)
            if (!db.Query(QString::fromUtf8(sql), {})) return false;
        for (const MigrationStep& step : MigrationSteps())
            if (!step.apply(db)) return false;
        return db.Query(db.SqlDialect().WriteSchemaVersion(Database::SchemaVersion), {});
    });
}

// Built once: sixteen rows, in this order. Four key-1 rows, four role rows, the 修改 row, four
// number rows, two PrintList rows and the PrintBigFont row. Where a where clause holds ? marks,
// params fills them in order.
const QList<ReservedRow>& ReservedRows() {
    static const QList<ReservedRow> rows = [] {
        QList<ReservedRow> out;
        // Reserved key-1 rows: never listed or totalled.
        const QPair<QString, QString> keyed[] = {{u"Customer"_s, u"CustomerIndex"_s},
                                                 {u"Bill"_s, u"BillIndex"_s},
                                                 {u"MoneyTable"_s, u"MoneyIndex"_s},
                                                 {u"Account"_s, u"AccountIndex"_s}};
        const QString keyedCaptions[] = {u"客户表保留行"_s, u"开单表保留行"_s, u"凭证表保留行"_s,
                                         u"帐户表保留行"_s};
        // Each keyed row is found by its key = 1 and written with only that key. For example, Bill
        // gets where "BillIndex = 1" and values {BillIndex: 1}.
        for (int i = 0; i < 4; ++i)
            out.append(
                {keyed[i].first, keyed[i].second + u" = 1"_s, {}, {{keyed[i].second, 1}}, keyedCaptions[i]});
        // Role rows and the modification-password row; every password starts empty.
        for (const QString& role : {u"管理员"_s, u"财务主管"_s, u"财务总监"_s, u"总经理"_s})
            out.append({u"Power"_s,
                        u"PowerName = ? AND PowerRole = ?"_s,
                        {role, role},
                        {{u"PowerName"_s, role}, {u"PowerRole"_s, role}},
                        u"角色“%1”"_s.arg(role)});
        // Found by its name alone, whatever its role. It is written with an empty role, unlike the
        // role rows, whose role equals their name.
        out.append({u"Power"_s,
                    u"PowerName = ?"_s,
                    {u"修改"_s},
                    {{u"PowerName"_s, u"修改"_s}, {u"PowerRole"_s, u""_s}},
                    u"修改密码"_s});
        // Last document numbers: sales bill, purchase bill, income voucher, expense voucher.
        const QString numbers[] = {u"XS100000"_s, u"CG100000"_s, u"SR100000"_s, u"ZC100000"_s};
        const QString numberCaptions[] = {u"销售开单编号"_s, u"采购开单编号"_s, u"财务收入单编号"_s,
                                          u"财务支出单编号"_s};
        // The key goes into the where text itself, so params stay empty. i = 0 gives "SettingIndex
        // = 1" with value XS100000; i = 3 gives "SettingIndex = 4" with ZC100000.
        for (int i = 0; i < 4; ++i)
            out.append({u"Setting"_s,
                        u"SettingIndex = %1"_s.arg(i + 1),
                        {},
                        {{u"SettingIndex"_s, i + 1}, {u"SettingValue"_s, numbers[i]}},
                        numberCaptions[i]});
        for (int i = 1; i <= 2; ++i)
            out.append({u"PrintList"_s,
                        u"ListIndex = %1"_s.arg(i),
                        {},
                        {{u"ListIndex"_s, i}, {u"ListValue"_s, u""_s}},
                        u"打印设置 %1"_s.arg(i)});
        // The where clause matches any row and the values name no key. This entry therefore finds
        // whatever row the table holds, and its key comes from the identity column.
        out.append({u"PrintBigFont"_s, u"1 = 1"_s, {}, {{u"BigFontValue"_s, u""_s}}, u"大写金额设置"_s});
        return out;
    }();
    return rows;
}

bool FillShippedRows(Database& db) {
    return db.Transaction([&] {
        // The roles and the "修改" row come before the salesman slots: their keys are 1 to 5.
        for (const ReservedRow& row : ReservedRows())
            if (db.Insert(row.table, row.values) < 0) return false;
        // Slots have an empty name and the 业务员 role. The picture number is i % 39 + 1: slot 0 gets
        // Faces/1.bmp and slot 23 gets Faces/24.bmp, so with 24 slots it never wraps.
        for (int i = 0; i < ShippedSalesmanSlots; ++i)
            if (db.Insert(u"Power"_s, {{u"PowerName"_s, u""_s},
                                       {u"PowerRole"_s, u"业务员"_s},
                                       {u"PowerPicture"_s, u"Faces/%1.bmp"_s.arg(i % 39 + 1)}}) < 0)
                return false;

        // Options grouped by ParameterType 1 to 4, inserted in list order; an Insert result below
        // 0 ends the transaction's function with false.
        const QList<QPair<int, QString>> options = {
            {1, u"房屋租赁"_s}, {1, u"房屋买卖"_s}, {1, u"中介服务"_s}, {2, u"中介费"_s}, {2, u"定金"_s},
            {2, u"房款"_s},     {2, u"押金"_s},     {3, u"现金"_s},     {3, u"转帐"_s},   {3, u"支票"_s},
            {4, u"洽谈中"_s},   {4, u"已签约"_s},   {4, u"已完成"_s},
        };
        for (const auto& [type, value] : options)
            if (db.Insert(u"Parameter"_s, {{u"ParameterType"_s, type}, {u"ParameterValue"_s, value}}) < 0)
                return false;

        // The reserved rows were given their keys: the next new row counts on from them.
        const QPair<QString, QString> counted[] = {{u"Customer"_s, u"CustomerIndex"_s},
                                                   {u"Bill"_s, u"BillIndex"_s},
                                                   {u"MoneyTable"_s, u"MoneyIndex"_s},
                                                   {u"Account"_s, u"AccountIndex"_s}};
        // Only the four tables whose reserved rows carried an explicit identity key are reset.
        // Power's rows took their keys from the identity, and Setting and PrintList use {key}
        // columns rather than {identity}.
        for (const auto& [table, column] : counted)
            for (const QString& sql : db.SqlDialect().ResetIdentity(table, column))
                if (!db.Query(sql, {})) return false;
        return true;
    });
}

// The table list is read before the transaction starts, and it holds whatever the engine lists,
// not only this program's tables. A failed listing returns false with nothing dropped. Each name
// goes into DROP TABLE as listed.
bool DropAllTables(Database& db) {
    ResultSet rs;
    if (!db.Query(db.SqlDialect().TableListStatement(), {}, &rs)) return false;
    return db.Transaction([&] {
        for (rs.First(); !rs.Eof(); rs.Next())
            if (!db.Query(u"DROP TABLE %1"_s.arg(rs.AsString(u"name"_s)), {})) return false;
        return true;
    });
}

// The chain stops at the first step that fails. The error text is read before Close. The file is
// removed only when the database had been opened, so a path that CreateNew did not open is left in
// place.
bool CreateEmptyDatabase(const QString& path, QString* error) {
    Database db;
    bool ok = db.CreateNew(path) && CreateSchema(db) && FillShippedRows(db);
    if (!ok) {
        if (error) *error = db.LastError();
        const bool created = db.IsOpen();
        db.Close();
        if (created) QFile::remove(path); // never leave a half-made database behind
        return false;
    }
    db.Close();
    return true;
}

} // namespace tev
