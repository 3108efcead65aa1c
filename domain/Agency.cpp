/*
 * Reads and stores the organisation's details, all kept in one Agency row. LoadAgency reads the
 * row into an AgencyRecord with its version stamp. StoreAgency writes the trimmed details back
 * through ChangeLogged, checked against the version the caller read. AgencyChanges turns two
 * records into readable lines of what differs. AgencyVariableNames and AgencyVariable expose the
 * details by name, and AgencyHeading joins the name and the phone into one line.
 */
#include "domain/Agency.h"

#include "data/Database.h"
#include "domain/AuditLog.h"

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// Every read and every write uses this single row.
constexpr qint64 kAgencyRow = 1;

} // namespace

Result<AgencyRecord> LoadAgency(Database& db) {
    ResultSet rs;
    if (!db.Query(u"SELECT AgencyName, AgencyAddress, AgencyPhone, AgencyBank, AgencyAccount, AgencySeal, "
                  "RowVersion, RowChangedBy, RowChangedAt FROM Agency WHERE AgencyIndex = ?"_s,
                  {kAgencyRow}, &rs))
        return Outcome::Fail(u"读取单位信息失败"_s, db);
    AgencyRecord record;
    // A missing row gives an empty record with a default stamp, not a failure.
    if (rs.IsEmpty()) return record;
    rs.First();
    AgencyDetails& d = record.details;
    d.name = rs.AsString(u"AgencyName"_s);
    d.address = rs.AsString(u"AgencyAddress"_s);
    d.phone = rs.AsString(u"AgencyPhone"_s);
    d.bank = rs.AsString(u"AgencyBank"_s);
    d.account = rs.AsString(u"AgencyAccount"_s);
    // The seal is kept as base64 text and decoded back to its bytes here.
    d.seal = QByteArray::fromBase64(rs.AsString(u"AgencySeal"_s).toLatin1());
    record.stamp = StampOf(rs);
    return record;
}

Outcome StoreAgency(Database& db, const AgencyDetails& details, std::optional<qint64> version,
                    const QString& who) {
    // The size is checked before anything is written. The megabytes in the message use integer
    // division, so the figure is rounded down.
    if (details.seal.size() > kMaxSealBytes)
        return Outcome::Refuse(
            u"印章图片太大（不能超过 %1 MB），请选择较小的图片"_s.arg(kMaxSealBytes / 1024 / 1024));
    const FieldValues values{{u"AgencyName"_s, details.name.trimmed()},
                             {u"AgencyAddress"_s, details.address.trimmed()},
                             {u"AgencyPhone"_s, details.phone.trimmed()},
                             {u"AgencyBank"_s, details.bank.trimmed()},
                             {u"AgencyAccount"_s, details.account.trimmed()},
                             {u"AgencySeal"_s, QString::fromLatin1(details.seal.toBase64())}};
    const int rows = ChangeLogged(db, AuditKind::Agency, kAgencyRow, values, who, version);
    if (rows < 0) return Outcome::Fail(u"单位信息保存失败"_s, db);
    // A count of zero can mean the row is gone or was changed since the version read;
    // ChangedMeanwhile reports which.
    if (rows == 0)
        return ChangedMeanwhile(db, u"Agency"_s, u"AgencyIndex"_s, kAgencyRow, u"找不到单位信息"_s);
    return Outcome::Ok();
}

QStringList AgencyChanges(const AgencyRecord& shown, const AgencyRecord& now) {
    const AgencyDetails &a = shown.details, &b = now.details;
    QStringList lines = ChangeLines({{u"单位名称", a.name, b.name},
                                     {u"地址", a.address, b.address},
                                     {u"电话", a.phone, b.phone},
                                     {u"开户银行", a.bank, b.bank},
                                     {u"银行帐号", a.account, b.account}});
    // The seals are compared byte by byte. When both exist only "replaced" is shown; otherwise the
    // line shows presence, e.g. 无 → 有 when a seal is added.
    if (a.seal != b.seal) {
        if (!a.seal.isEmpty() && !b.seal.isEmpty())
            lines << u"印章图片：已更换"_s;
        else
            lines << u"印章图片：%1 → %2"_s.arg(a.seal.isEmpty() ? u"无"_s : u"有"_s,
                                                b.seal.isEmpty() ? u"无"_s : u"有"_s);
    }
    return lines;
}

QStringList AgencyVariableNames() {
    return {u"AgencyName"_s,    u"AgencyAddress"_s, u"AgencyPhone"_s, u"AgencyBank"_s,
            u"AgencyAccount"_s, u"AgencyHeading"_s, u"AgencySeal"_s};
}

QString AgencyHeading(const AgencyDetails& details) {
    QStringList parts;
    if (const QString name = details.name.trimmed(); !name.isEmpty()) parts << name;
    if (const QString phone = details.phone.trimmed(); !phone.isEmpty()) parts << u"电话："_s + phone;
    return parts.join(u"　"_s);
}

QVariant AgencyVariable(const AgencyDetails& details, const QString& name) {
    // The match ignores letter case, so "agencyname" finds AgencyName. An unknown name returns an
    // invalid QVariant.
    const auto is = [&name](const char16_t* known) {
        return name.compare(QString::fromUtf16(known), Qt::CaseInsensitive) == 0;
    };
    if (is(u"AgencyName")) return details.name;
    if (is(u"AgencyAddress")) return details.address;
    if (is(u"AgencyPhone")) return details.phone;
    if (is(u"AgencyBank")) return details.bank;
    if (is(u"AgencyAccount")) return details.account;
    if (is(u"AgencyHeading")) return AgencyHeading(details);
    // The seal comes back as raw image bytes, not as text.
    if (is(u"AgencySeal")) return details.seal;
    return {};
}

} // namespace tev
