#pragma once
// The agency's own details (单位信息) that the printouts show: its name, address, telephone,
// bank and account, and the picture of its seal. One row of the database (table Agency), so
// that every PC of an office prints the same and a backup carries the seal along; kept by the
// administrator on the settings page, with its version and a row of the log of changes.

#include "domain/Outcome.h"
#include "domain/RowVersions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tev {

class Database;

struct AgencyDetails {
    QString name, address, phone, bank, account;
    QByteArray seal; // the picture file's bytes (PNG, JPEG, …); empty: no seal

    bool operator==(const AgencyDetails&) const = default;
};

// The details as the settings page read them, with the version it read.
struct AgencyRecord {
    AgencyDetails details;
    RowStamp stamp;
};

// The seal's picture is kept at most this large (the settings page makes it smaller first).
inline constexpr qsizetype kMaxSealBytes = 2 * 1024 * 1024;

// A failure carries "读取单位信息失败".
Result<AgencyRecord> LoadAgency(Database& db);

// The details written over the stored ones by who, logged (AuditKind::Agency, the fields that
// changed; of the seal only whether it was set, changed or cleared). With the version the page
// read, Stale when another PC changed them since; nothing is written then. Blanks at either end
// of a text are dropped. A seal larger than kMaxSealBytes is refused ("印章图片太大…"); a
// failure carries "单位信息保存失败".
Outcome StoreAgency(Database& db, const AgencyDetails& details, std::optional<qint64> version,
                    const QString& who);

// What another PC changed since the page read the details, a line a field in the page's words
// ("电话：1234 → 5678"); of the seal only whether there is one ("有"/"无") or that it was
// replaced ("已更换").
QStringList AgencyChanges(const AgencyRecord& shown, const AgencyRecord& now);

// What every printout knows of the agency: the names its templates use and their values.
//   AgencyName, AgencyAddress, AgencyPhone, AgencyBank, AgencyAccount   the texts as stored
//   AgencyHeading   the name and the telephone on one line ("某某房产　电话：1234"), either
//                   alone when the other is empty, empty when both are
//   AgencySeal      the seal's picture bytes (empty: no seal), for a picture object
QStringList AgencyVariableNames();
// The value of one of those names (invalid for any other name).
QVariant AgencyVariable(const AgencyDetails& details, const QString& name);
// The line of AgencyHeading.
QString AgencyHeading(const AgencyDetails& details);

} // namespace tev
