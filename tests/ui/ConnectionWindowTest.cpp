// Where the data is: the window shown at the first start (nothing chosen, no file), what it keeps
// in the settings and the password file, and how the start goes on from each choice.

#include "tests/support/AppFixture.h"

#include "access/ConnectionForm.h"
#include "access/LoginForm.h"
#include "app/Forms.h"
#include "app/MainForm.h"
#include "app/ShareDM.h"
#include "domain/Connection.h"
#include "rules/IniFile.h"
#include "ui/Globals.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Uses AppFixture's set-up unchanged; each test queues the dialogs and messages it expects before
// it calls FormShow, and they are matched in that order.
class ConnectionWindowTest : public tevtest::AppFixture {};

TEST_F(ConnectionWindowTest, AFirstStartWithoutAFileAsksAndTheFileChoiceMakesTheEmptyDatabase) {
    // Without the settings file the engine reads back as Engine::Unset, as the cancel test checks,
    // so this and the next line together give the first-start state.
    QFile::remove(IniFileName); // nothing chosen yet
    QFile::remove(DbPath());
    ui.ExpectModal<TFormConnection>(u"FormConnection"_s, [](TFormConnection* f) {
        EXPECT_TRUE(f->FileChoice->isChecked()); // the embedded file is what Enter takes
        // With the file choice the server fields and the test button are off; the server test
        // shows that checking ServerChoice turns HostEdit on.
        EXPECT_FALSE(f->HostEdit->isEnabled());
        EXPECT_FALSE(f->TestButton->isEnabled());
        f->OkButton->click();
    });
    // Rejecting the sign-in ends the start with FormShow false but ExitCode 0, so it counts as a
    // quiet end and not an error.
    ui.ExpectModal(u"FormLogin"_s, [](QDialog* d) { d->reject(); });
    EXPECT_FALSE(FormMain->FormShow()); // the sign-in was cancelled
    EXPECT_EQ(FormMain->ExitCode, 0);
    // The file choice has made the database file before the sign-in was asked, so it stays even
    // though the sign-in was cancelled.
    EXPECT_TRUE(QFile::exists(DbPath()));
    EXPECT_EQ(ReadDataConnection(IniFileName).engine, Engine::File);
}

TEST_F(ConnectionWindowTest, CancellingTheChoiceEndsQuietlyAndKeepsNothing) {
    QFile::remove(IniFileName); // nothing chosen yet
    QFile::remove(DbPath());
    ui.ExpectModal<TFormConnection>(u"FormConnection"_s,
                                    [](TFormConnection* f) { f->CancelButton->click(); });
    EXPECT_FALSE(FormMain->FormShow());
    EXPECT_EQ(FormMain->ExitCode, 0);
    EXPECT_FALSE(QFile::exists(DbPath()));
    EXPECT_EQ(ReadDataConnection(IniFileName).engine, Engine::Unset);
}

TEST_F(ConnectionWindowTest, AFileThatIsThereIsUsedWithoutAsking) {
    TEV_SKIP_ON_SERVER("needs the database file in the data folder");
    // Nothing scripted for the choice: the sign-in comes at once.
    ui.ExpectModal(u"FormLogin"_s, [](QDialog* d) { d->reject(); });
    EXPECT_FALSE(FormMain->FormShow());
    EXPECT_EQ(FormMain->ExitCode, 0);
}

TEST_F(ConnectionWindowTest, TheEmptyDatabaseAFirstStartMadeInTheUsersFolderStillAsks) {
    TEV_SKIP_ON_SERVER("the settings of a server's fixture have chosen already");
    // The flag marks the existing database as one just created, so the choice is asked although
    // the file is there.
    FormMain->FreshDatabaseMade = true; // the installed program's first start
    ui.ExpectModal<TFormConnection>(u"FormConnection"_s, [](TFormConnection* f) { f->OkButton->click(); });
    ui.ExpectModal(u"FormLogin"_s, [](QDialog* d) { d->reject(); });
    EXPECT_FALSE(FormMain->FormShow());
    EXPECT_EQ(FormMain->ExitCode, 0);
    EXPECT_EQ(ReadDataConnection(IniFileName).engine, Engine::File);
}

TEST_F(ConnectionWindowTest, AServerChoiceNeedsItsFieldsAndKeepsThePasswordOutOfTheSettings) {
    const QString passFile = dir.path() + u"/pgpass"_s;
    // PGPASSFILE is the PostgreSQL client's password-file variable; pointing it into the test
    // folder keeps the user's own file out of reach.
    qputenv("PGPASSFILE", passFile.toLocal8Bit());
    QFile old(passFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The first entry must survive untouched; the second has the same host, port, database and
    // user that will be saved, so it is the one replaced.
    old.write("other:5432:db:someone:kept\nsrv.local:5433:tevrano:clerk:old\n");
    old.close();

    // Both warnings are queued in the order the two failing OK clicks raise them: host first, then
    // database.
    ui.ExpectMessage(u"请输入服务器地址"_s, u"数据库连接"_s, MsgIcon::Warning)
        .ExpectMessage(u"请输入数据库名称"_s, u"数据库连接"_s, MsgIcon::Warning);
    // A blank connection makes every field start empty, so the first OK finds no host.
    FormConnection->Connection = {};
    FormConnection->RunFormShow();
    FormConnection->ServerChoice->setChecked(true);
    EXPECT_TRUE(FormConnection->HostEdit->isEnabled());
    FormConnection->OkButton->click();
    EXPECT_EQ(FormConnection->FocusedControl(), FormConnection->HostEdit);
    // The spaces around the host are dropped on saving; the kept settings hold "srv.local".
    FormConnection->HostEdit->setText(u" srv.local "_s);
    FormConnection->OkButton->click();
    EXPECT_EQ(FormConnection->FocusedControl(), FormConnection->DatabaseEdit);
    FormConnection->PortEdit->setValue(5433);
    FormConnection->DatabaseEdit->setText(u"tevrano"_s);
    FormConnection->UserEdit->setText(u"clerk"_s);
    // The literal is s3:cr\et; pgpass lines escape ':' and '\' with a backslash, which gives
    // s3\:cr\\et in the expected file content.
    FormConnection->PasswordEdit->setText(u"s3:cr\\et"_s);
    FormConnection->OkButton->click();
    EXPECT_EQ(FormConnection->result(), QDialog::Accepted);

    const DataConnection kept = ReadDataConnection(IniFileName);
    EXPECT_EQ(kept.engine, Engine::Server);
    EXPECT_EQ(kept.server.host, u"srv.local"_s);
    EXPECT_EQ(kept.server.port, 5433);
    EXPECT_EQ(kept.server.database, u"tevrano"_s);
    EXPECT_EQ(kept.server.user, u"clerk"_s);
    QFile ini(IniFileName);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("s3")); // never in clear in the settings

    QFile pass(passFile);
    ASSERT_TRUE(pass.open(QIODevice::ReadOnly));
    EXPECT_EQ(pass.readAll(),
              QByteArray("other:5432:db:someone:kept\nsrv.local:5433:tevrano:clerk:s3\\:cr\\\\et\n"));
    // The password file must carry no group or other read or write bit.
    EXPECT_EQ(pass.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // Cleared so later tests do not write into this test's password file.
    qunsetenv("PGPASSFILE");
}

TEST_F(ConnectionWindowTest, AServerThatCannotBeReachedIsSaidByNameAndTheStartEnds) {
    // No ServerPort key is written, so the error message shows the default port 5432.
    ASSERT_TRUE(IniWriteString(u"Tevrano"_s, u"Engine"_s, u"server"_s, IniFileName));
    // The host is a path inside the test folder, so no server can answer there.
    ASSERT_TRUE(IniWriteString(u"Tevrano"_s, u"ServerHost"_s, dir.path() + u"/nowhere"_s, IniFileName));
    ASSERT_TRUE(IniWriteString(u"Tevrano"_s, u"ServerDatabase"_s, u"tevrano"_s, IniFileName));
    ASSERT_TRUE(IniWriteString(u"Tevrano"_s, u"ServerUser"_s, u"clerk"_s, IniFileName));
    ui.ExpectMessage(
        u"无法连接数据库服务器 %1/nowhere:5432，请检查服务器地址、端口和网络。"_s.arg(dir.path()),
        ProgramTitle, MsgIcon::Error);
    EXPECT_FALSE(FormMain->FormShow());
    EXPECT_EQ(FormMain->ExitCode, 1);
    // The failed start leaves the shared connection closed.
    EXPECT_FALSE(ShareDM->ADOConnection1.IsOpen());
}

} // namespace
