// The agency's own details: stored in the database for every PC, with their version and a row
// of the log of changes, and what every printout knows of them.

#include "tests/domain/DomainFixture.h"

#include "domain/Agency.h"
#include "domain/AuditLog.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Adds to the domain fixture a filled set of agency details and a reader of the agency's rows in
// the log of changes.
class AgencyTest : public tevtest::DomainFixture {
protected:
    // The name carries blanks at both ends so that storing shows them dropped, while the other
    // fields come back as typed.
    static AgencyDetails Details() {
        // A seal of every byte value: the picture comes back exactly as stored.
        QByteArray seal;
        // 600 bytes hold each of the 256 byte values twice and the first 88 a third time, so a
        // byte lost or changed on the way shows in the comparison.
        for (int i = 0; i < 600; ++i)
            seal.append(char(i % 256));
        return {u" 安居房产经纪服务部 "_s,       u"杭州市西湖区文三路90号"_s, u"0571-88886666"_s,
                u"中国工商银行杭州文三路支行"_s, u"1202021109900012345"_s,    seal};
    }
    // A failed read is recorded as a test failure but still returns the result's value, so the
    // caller's size checks run on it.
    QList<AuditRow> History() {
        const Result<QList<AuditRow>> rows = AuditHistory(db, AuditKind::Agency, 1);
        EXPECT_TRUE(rows) << rows.message.toStdString();
        return rows.value;
    }
};

TEST_F(AgencyTest, StoredReadAndLoggedWithoutThePicturesBytes) {
    const Result<AgencyRecord> empty = LoadAgency(db);
    ASSERT_TRUE(empty) << empty.message.toStdString();
    EXPECT_EQ(empty.value.details, AgencyDetails());

    db.NameSession(u"管理员"_s);
    const AgencyDetails typed = Details();
    // The version passed is the one read while the row was empty; the store is accepted against it
    // and raises the version by one.
    ASSERT_TRUE(StoreAgency(db, typed, empty.value.stamp.version, u"管理员"_s));
    const Result<AgencyRecord> stored = LoadAgency(db);
    ASSERT_TRUE(stored);
    AgencyDetails expected = typed;
    expected.name = u"安居房产经纪服务部"_s; // blanks at the ends dropped
    EXPECT_EQ(stored.value.details, expected);
    EXPECT_EQ(stored.value.stamp.version, empty.value.stamp.version + 1);
    EXPECT_EQ(stored.value.stamp.by, u"管理员"_s);

    // The telephone changed and the seal cleared: only those are logged.
    AgencyDetails changed = stored.value.details;
    changed.phone = u"0571-87776666"_s;
    changed.seal.clear();
    ASSERT_TRUE(StoreAgency(db, changed, stored.value.stamp.version, u"管理员"_s));
    EXPECT_EQ(LoadAgency(db).value.details, changed);

    // The first store logs every field that went from empty to set; the seal appears only as set
    // or cleared, never as its bytes.
    const QList<AuditRow> log = History();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].kind, u"单位信息"_s);
    EXPECT_EQ(log[0].action, u"修改"_s);
    EXPECT_EQ(log[0].user, u"管理员"_s);
    EXPECT_EQ(log[0].name, u"安居房产经纪服务部"_s);
    EXPECT_EQ(
        log[0].changes.split(u'\n'),
        QStringList({u"单位名称：（空） → 安居房产经纪服务部"_s, u"地址：（空） → 杭州市西湖区文三路90号"_s,
                     u"电话：（空） → 0571-88886666"_s, u"开户银行：（空） → 中国工商银行杭州文三路支行"_s,
                     u"银行帐号：（空） → 1202021109900012345"_s, u"印章图片：已设置"_s}));
    EXPECT_EQ(log[1].changes.split(u'\n'),
              QStringList({u"电话：0571-88886666 → 0571-87776666"_s, u"印章图片：已清除"_s}));
}

// Both PCs read the same version; the first store raises it, so the second store with the old
// version is refused as stale, naming who changed the row and when.
TEST_F(AgencyTest, AChangeFromAnotherPcSinceIsRefusedAndShownThenStoredOverWhenAsked) {
    const qint64 shownOnBoth = LoadAgency(db).value.stamp.version;
    AgencyDetails first = Details();
    first.name = u"第一台"_s;
    ASSERT_TRUE(StoreAgency(db, first, shownOnBoth, u"王会计"_s));
    const Result<AgencyRecord> afterFirst = LoadAgency(db);

    AgencyDetails second = first;
    second.name = u"第二台"_s;
    second.seal = QByteArray("another picture");
    const Outcome stale = StoreAgency(db, second, shownOnBoth, u"李明"_s);
    EXPECT_EQ(stale.kind, Outcome::Stale);
    EXPECT_TRUE(QRegularExpression(
                    u"^该记录已被王会计于\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d修改，请重新打开后再修改$"_s)
                    .match(stale.message)
                    .hasMatch())
        << stale.message.toStdString();
    // A refused store writes neither the details nor a log row, so the history still holds only
    // the first store.
    EXPECT_EQ(LoadAgency(db).value.details, afterFirst.value.details) << "a refused change wrote something";
    EXPECT_EQ(History().size(), 1);

    // What the second PC is shown: the fields the first changed since it read them.
    AgencyRecord shown;
    shown.stamp.version = shownOnBoth;
    EXPECT_EQ(
        AgencyChanges(shown, afterFirst.value),
        QStringList({u"单位名称：（空） → 第一台"_s, u"地址：（空） → 杭州市西湖区文三路90号"_s,
                     u"电话：（空） → 0571-88886666"_s, u"开户银行：（空） → 中国工商银行杭州文三路支行"_s,
                     u"银行帐号：（空） → 1202021109900012345"_s, u"印章图片：无 → 有"_s}));
    // Only the name and the seal differ here; both seals are set but unequal, which reads as
    // replaced rather than set or cleared.
    EXPECT_EQ(AgencyChanges(afterFirst.value, {second, {}}),
              QStringList({u"单位名称：第一台 → 第二台"_s, u"印章图片：已更换"_s}));

    // The same details stored again against the version after the first store are accepted and
    // overwrite the first PC's values.
    ASSERT_TRUE(StoreAgency(db, second, afterFirst.value.stamp.version, u"李明"_s));
    EXPECT_EQ(LoadAgency(db).value.details, second);
}

TEST_F(AgencyTest, ATooLargeSealOrAFailedLogWritesNothing) {
    const QString before = Everything();
    const QVariant row = Scalar(u"SELECT AgencyName FROM Agency"_s);

    AgencyDetails big = Details();
    big.seal = QByteArray(kMaxSealBytes + 1, 'x');
    // One byte over kMaxSealBytes is refused before anything is written; no version is passed
    // here.
    const Outcome refused = StoreAgency(db, big, std::nullopt, u"管理员"_s);
    EXPECT_EQ(refused.kind, Outcome::Refused);
    EXPECT_TRUE(refused.message.startsWith(u"印章图片太大"_s)) << refused.message.toStdString();

    // The log's row is written in the same transaction: when it fails, the details stay.
    RefuseChanges(u"no_log"_s, u"BEFORE INSERT"_s, u"AuditLog"_s);
    const Outcome failed = StoreAgency(db, Details(), std::nullopt, u"管理员"_s);
    EXPECT_EQ(failed.kind, Outcome::Failed);
    EXPECT_EQ(failed.message, u"单位信息保存失败"_s);
    AllowChanges(u"no_log"_s, u"AuditLog"_s);
    EXPECT_EQ(Scalar(u"SELECT AgencyName FROM Agency"_s), row);
    // The row version stays 0 because the failed store was rolled back.
    EXPECT_EQ(Scalar(u"SELECT RowVersion FROM Agency"_s).toLongLong(), 0);
    EXPECT_EQ(Everything(), before);
    EXPECT_TRUE(History().isEmpty());
}

TEST(AgencyVariables, EveryNameHasItsValueAndTheHeadingLeavesOutWhatIsEmpty) {
    AgencyDetails d{u"安居房产"_s, u"文三路90号"_s, u"88886666"_s,
                    u"工商银行"_s, u"1202"_s,       QByteArray("seal")};
    // The sixth name yields the heading: the name, an ideographic space, then the phone after its
    // label.
    const QVariant expected[] = {d.name, d.address, d.phone, d.bank, d.account, u"安居房产　电话：88886666"_s,
                                 d.seal};
    const QStringList names = AgencyVariableNames();
    ASSERT_EQ(names.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(AgencyVariable(d, names[i]), expected[i]) << names[i].toStdString();
        // The upper-cased name must give the same value, and an unknown name gives an invalid
        // QVariant.
        EXPECT_EQ(AgencyVariable(d, names[i].toUpper()), expected[i]) << "names are matched without case";
    }
    EXPECT_FALSE(AgencyVariable(d, u"BillSum"_s).isValid());

    struct Case {
        QString name, phone, heading;
    };
    for (const Case& c : {Case{u"安居房产"_s, u"88886666"_s, u"安居房产　电话：88886666"_s},
                          Case{u"安居房产"_s, u""_s, u"安居房产"_s},
                          Case{u" "_s, u"88886666"_s, u"电话：88886666"_s}, Case{u""_s, u" "_s, u""_s}}) {
        d.name = c.name;
        d.phone = c.phone;
        EXPECT_EQ(AgencyHeading(d), c.heading) << c.name.toStdString() << "/" << c.phone.toStdString();
    }
}

} // namespace
