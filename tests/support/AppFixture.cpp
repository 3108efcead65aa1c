/*
 * Builds a separate program for each test in a temporary folder. It also gives tests helpers that
 * run SQL on the program's own connection, in whichever engine is under test. SetUp makes the
 * database, points the folder and settings globals at the temporary folder, installs the scripted
 * UI and creates every form. TearDown undoes this in reverse. The trigger, key and sign-in helpers
 * branch on OnServer() because PostgreSQL and SQLite need different statements.
 */
#include "tests/support/AppFixture.h"

#include "access/AskForm.h"
#include "access/LoginForm.h"
#include "app/Forms.h"
#include "app/ShareDM.h"
#include "data/Schema.h"
#include "domain/Connection.h"
#include "ui/Globals.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tevtest {

void AppFixture::SetUp() {
    // Skipping here leaves m_formsMade false, so TearDown destroys nothing.
    if (const QString missing = ServerMissing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    ASSERT_TRUE(dir.isValid());
    const QString bin = QString::fromUtf8(TEV_BIN_DIR);
    // The program expects these folders beside itself, so links into the build's binary folder are
    // made instead of copies.
    for (const QString& sub : {u"Res"_s, u"Faces"_s, u"Frf"_s})
        QFile::link(bin + u"/"_s + sub, dir.path() + u"/"_s + sub);
    QString error;
    ASSERT_TRUE(fresh.Create(DbPath(), &error)) << error.toStdString();

    // Data and settings live in the program folder, so every test also starts with a new settings
    // file.
    tev::ProgramDir = dir.path() + u"/"_s;
    tev::DataDir = tev::ProgramDir;
    tev::IniFileName = tev::DataDir + u"Tevrano.ini"_s;
    // On the server engine the settings file names the server, so start-up reads it and uses the
    // server instead of the local file.
    if (OnServer()) {
        tev::DataConnection server;
        server.engine = tev::Engine::Server;
        server.server = ServerAddressOf(fresh.Target());
        ASSERT_TRUE(tev::WriteDataConnection(server, tev::IniFileName));
    }
    for (QString* s : {&tev::CurrentRole, &tev::CurrentUser, &tev::CurrentRange})
        s->clear();
    tev::CurrentViewer = {};
    tev::InstallUi(&ui);
    tev::CreateForms();
    // This is set only after every ASSERT above has passed. A failed ASSERT returns early, and
    // TearDown then does nothing.
    m_formsMade = true;
}

void AppFixture::TearDown() {
    if (!m_formsMade) return;
    tev::DestroyForms();
    // Unused scripted answers are checked after the forms are gone but while the seam is still
    // installed.
    ui.VerifyAllUsed();
    tev::InstallUi(nullptr);
}

QString AppFixture::DbPath() const {
    return dir.path() + u"/Tevrano.mdb"_s;
}

QString AppFixture::DataTarget() const {
    return fresh.Target();
}

void AppFixture::OpenDatabase() {
    tev::ShareDM->ADOConnection1.UseDialect(TestDialect());
    ASSERT_TRUE(tev::ShareDM->ADOConnection1.Open(DataTarget()))
        << tev::ShareDM->ADOConnection1.LastError().toStdString();
}

void AppFixture::Sql(const QString& sql, const QVariantList& args) {
    // A failed ASSERT returns from this helper only. The calling test goes on unless it checks for
    // fatal failures.
    ASSERT_TRUE(tev::ShareDM->ADOConnection1.Query(sql, args))
        << sql.toStdString() << ": " << tev::ShareDM->ADOConnection1.LastError().toStdString();
}

QVariant AppFixture::Scalar(const QString& sql, const QVariantList& args) {
    tev::ResultSet rs;
    EXPECT_TRUE(tev::ShareDM->ADOConnection1.Query(sql, args, &rs)) << sql.toStdString();
    // A failed query or an empty result gives an invalid QVariant, which LastKey reads as 0.
    return rs.IsEmpty() ? QVariant() : rs.At(0, 0);
}

qint64 AppFixture::LastKey() {
    return Scalar(OnServer() ? u"SELECT lastval()"_s : u"SELECT last_insert_rowid()"_s).toLongLong();
}

void AppFixture::AddTrigger(const QString& name, const QString& event, const QString& table,
                            const QString& action, const QString& when) {
    if (OnServer()) {
        // A PostgreSQL trigger must call a function, named here after the trigger with _run
        // appended. The function returns OLD for deletes and NEW otherwise, so the row proceeds
        // after the action runs.
        Sql(u"CREATE OR REPLACE FUNCTION %1_run() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2; "
            "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$"_s.arg(name, action));
        Sql(u"CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION %1_run()"_s.arg(
            name, event, table, when.isEmpty() ? QString() : u"WHEN (%1)"_s.arg(when)));
    } else {
        // SQLite takes the optional WHEN clause before the inline BEGIN...END body.
        Sql(u"CREATE TRIGGER %1 %2 ON %3 %4 BEGIN %5; END"_s.arg(
            name, event, table, when.isEmpty() ? QString() : u"WHEN "_s + when, action));
    }
}

void AppFixture::RefuseChanges(const QString& name, const QString& event, const QString& table,
                               const QString& words, const QString& when) {
    AddTrigger(name, event, table,
               OnServer() ? u"RAISE EXCEPTION '%1'"_s.arg(words) : u"SELECT RAISE(ABORT, '%1')"_s.arg(words),
               when);
}

void AppFixture::DropTrigger(const QString& name, const QString& table) {
    // PostgreSQL scopes trigger names to a table. The _run function stays, and the next AddTrigger
    // with that name replaces it.
    Sql(OnServer() ? u"DROP TRIGGER %1 ON %2"_s.arg(name, table) : u"DROP TRIGGER %1"_s.arg(name));
}

void AppFixture::AddSalesman(const QString& name, const QString& key, const QString& range,
                             const QString& picture) {
    // Fills the salesman row with the lowest PowerIndex whose name is empty. If no row is free,
    // the subquery yields NULL and nothing changes. Without a picture, a file under the linked
    // Faces folder is used.
    Sql(u"UPDATE Power SET PowerName = ?, PowerKey = ?, PowerRange = ?, PowerPicture = ? WHERE PowerIndex = "
        "(SELECT MIN(PowerIndex) FROM Power WHERE PowerRole = '业务员' AND PowerName = '')"_s,
        {name, key, range, picture.isEmpty() ? u"Faces/3.bmp"_s : picture});
}

void AppFixture::ExpectSignIn(const QString& name, const QString& password) {
    // Queues two modal windows in order: the login choice, then the password prompt that follows
    // it.
    ui.ExpectModal<tev::TFormLogin>(u"FormLogin"_s, [name](tev::TFormLogin* f) {
        const int i = f->ComboBox1->findText(name);
        ASSERT_GE(i, 0) << "no account " << name.toStdString();
        f->ComboBox1->setCurrentIndex(i);
        f->Login->click();
    });
    ui.ExpectModal<tev::TFormAsk>(u"FormAsk"_s, [password](tev::TFormAsk* f) {
        f->Edit1->setText(password);
        f->BitBtn1->click();
    });
}

} // namespace tevtest
