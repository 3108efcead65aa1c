#pragma once
// Moving a whole database into an empty one, of the same engine or another: the schema, every
// row of every table with its key, the totals the engine keeps made again by the target's own
// triggers and checked against a plain count before anything stays.

#include <QList>
#include <QString>

#include <functional>

namespace tev {

class Database;

struct TableMoved {
    QString table;
    qint64 read = 0;
    qint64 written = 0;
};

struct MoveReport {
    QList<TableMoved> tables;
    // Why nothing was kept, in Chinese; empty on success.
    QString problem;
};

// Copies from (open, at the current schema version) into to (open, no table of this program
// yet): the current schema, then every row. All of it runs in one transaction of to: on a
// failure, a count that differs or a kept total that differs from its recomputation, nothing
// stays. progress, when given, hears each table as it is done.
// compareTotals false: the target's totals are counted again and checked against the vouchers
// only, not against the source's (a copy of a database whose kept totals are damaged).
bool MoveDatabase(Database& from, Database& to, MoveReport* report,
                  const std::function<void(const TableMoved&)>& progress = {}, bool compareTotals = true);

// Whether every total the engine keeps equals its recomputation from the vouchers: each
// account's months (AccountMonth) and each bill's received units and cents. The first
// difference, in words, in *difference; false too when a statement failed.
bool KeptTotalsHold(Database& db, QString* difference);

} // namespace tev
