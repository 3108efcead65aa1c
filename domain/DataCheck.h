#pragma once
// The data check: whether the database holds what the program's figures rely on, and the
// repair of what can be made again from the rest.
//
// What is checked: the engine's pages; the tables, indexes and triggers of this version (a
// trigger in another form counts as missing); every total the engine keeps (each account's
// months, each bill's received amount) against a plain recomputation from the vouchers;
// vouchers whose bill, account or customer is gone and bills whose customer is gone; the rows
// the program reserves; the number rows behind the highest number of their documents.
//
// What the repair makes again, in one transaction: missing tables of the totals and the log,
// missing indexes, the triggers with every kept total counted again, missing reserved rows,
// number rows moved up to the highest number used. Damaged pages and documents whose bill,
// account or customer is gone are shown, never mended or deleted: they need a backup or a
// person's judgement.

#include "domain/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tev {

class Database;

struct DataFinding {
    enum class Area { Pages, Schema, Totals, Orphans, Reserved, Numbers };
    Area area = Area::Pages;
    QString text;            // one line, in Chinese
    bool repairable = false; // the repair mends it
};
// "页面", "结构", "合计", "孤立记录", "保留行", "单据编号": an area as the list names it.
QString DataAreaText(DataFinding::Area area);

struct DataCheckReport {
    QList<DataFinding> findings;
    QStringList notes; // what was not checked here, and why
    bool Sound() const { return findings.isEmpty(); }
    bool Repairable() const;
    bool PagesDamaged() const;
};

// Files up to this size have their pages checked at every start (about a third of a second).
inline constexpr qint64 StartPageCheckLimit = 64LL * 1024 * 1024;

// The check made at every start: the tables, indexes and triggers; for a file up to
// pageCheckLimit bytes also the engine's quick page check and the kept totals. Costs a few
// milliseconds on a database of any size beyond that. Failed when a statement failed.
Result<DataCheckReport> StartDataCheck(Database& db, qint64 pageCheckLimit = StartPageCheckLimit);

// The whole check; progress hears the share done (0 to 100) after each part.
Result<DataCheckReport> FullDataCheck(Database& db, const std::function<void(int percent)>& progress = {});

// Mends what the report found that can be mended, in one transaction, all of it or nothing,
// and writes a row of the log of changes. The changes made, one line each. Refused when there
// is nothing to mend.
Result<QStringList> RepairData(Database& db, const DataCheckReport& found);

// At most this many examples of one kind of finding are named; the rest are counted.
inline constexpr int DataFindingExamples = 10;

} // namespace tev
