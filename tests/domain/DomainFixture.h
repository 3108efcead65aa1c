#pragma once
// A fresh empty database of the program for every test of the business rules, on the engine
// under test (tests/support/TestEngine.h), with helpers that write rows straight into it and
// read results back.

#include "data/Database.h"
#include "data/Schema.h"
#include "tests/support/TestEngine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tevtest {

class DomainFixture : public FreshDatabaseTest {
protected:
    // The database's file, or on the server its connection string.
    QString Path() const { return fresh.Target(); }
    // A statement in the engine's own dialect; fails the test when it fails.
    void Sql(const QString& sql, const QVariantList& args = {}) {
        ASSERT_TRUE(db.Query(sql, args)) << sql.toStdString() << ": " << db.LastError().toStdString();
    }
    QVariant Scalar(const QString& sql, const QVariantList& args = {}) {
        tev::ResultSet rs;
        EXPECT_TRUE(db.Query(sql, args, &rs)) << sql.toStdString() << ": " << db.LastError().toStdString();
        return rs.IsEmpty() ? QVariant() : rs.At(0, 0);
    }
    // Makes every row that meets event ("BEFORE DELETE") on table fail, or only those for which
    // the condition on NEW or OLD holds: a store refused half-way, as by a full disk.
    void RefuseChanges(const QString& name, const QString& event, const QString& table,
                       const QString& when = {}) {
        if (OnServer()) {
            Sql(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_change() RETURNS trigger LANGUAGE plpgsql "
                               "AS $$ BEGIN RAISE EXCEPTION 'x'; END $$"));
            Sql(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION refuse_change()")
                    .arg(name, event, table,
                         when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when)));
        } else {
            Sql(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, 'x'); END")
                    .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when));
        }
    }
    void AllowChanges(const QString& name, const QString& table) {
        Sql(OnServer() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)
                       : QStringLiteral("DROP TRIGGER %1").arg(name));
    }
    // Every row of every business table as text, to show that a failed store changed nothing.
    QString Everything() {
        QString all;
        for (const char* table :
             {"Customer", "Bill", "MoneyTable", "Account", "Power", "Parameter", "Setting"}) {
            tev::ResultSet rs;
            EXPECT_TRUE(
                db.Query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)), {}, &rs));
            for (int r = 0; r < rs.RecordCount(); ++r) {
                for (int c = 0; c < rs.Columns().size(); ++c)
                    all += rs.At(r, c).toString() + QLatin1Char('|');
                all += QLatin1Char('\n');
            }
        }
        return all;
    }
};

} // namespace tevtest
