#pragma once
// A fresh program for every test: a temporary program folder with a new database, fresh
// settings, the scripted seam installed, every window created and a fixed working date. The
// database is on the engine under test (tests/support/TestEngine.h): on the server the
// settings name it, as they would after the choice of a server at the first start.

#include "tests/support/ScriptedUi.h"
#include "tests/support/TestEngine.h"

#include "data/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tevtest {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the database on the data module, as the start-up sequence would.
    void OpenDatabase();
    // Runs a statement in the engine's own dialect on the program's connection.
    void Sql(const QString& sql, const QVariantList& args = {});
    // The first column of the first row of a query.
    QVariant Scalar(const QString& sql, const QVariantList& args = {});
    // The key the engine counted for the row inserted last.
    qint64 LastKey();
    // A trigger on table that runs action (one statement) for every row that meets event
    // ("AFTER UPDATE"), or only those for which the condition on NEW or OLD holds.
    void AddTrigger(const QString& name, const QString& event, const QString& table, const QString& action,
                    const QString& when = {});
    // Makes the engine refuse every such row with the words given: a store refused half-way.
    void RefuseChanges(const QString& name, const QString& event, const QString& table,
                       const QString& words = QStringLiteral("refused"), const QString& when = {});
    void DropTrigger(const QString& name, const QString& table);
    // Fills a free salesman slot.
    void AddSalesman(const QString& name, const QString& key, const QString& range,
                     const QString& picture = {});
    // Scripts the sign-in window: choose name, enter password, confirm.
    void ExpectSignIn(const QString& name, const QString& password);

    // The database file in the program folder (made only on the program's own engine).
    QString DbPath() const;
    // What Database::Open takes for the fixture's database: the file, or the server's database.
    QString DataTarget() const;
    ScriptedUi ui;
    QTemporaryDir dir;
    FreshDatabase fresh;

private:
    bool m_formsMade = false;
};

} // namespace tevtest
