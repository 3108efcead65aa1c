// The same business on the embedded file and on the server shows the same figures: the demo
// business written into both, and for several working dates every tile of the four card pages
// (every screen page, in two orders each), the lines of the two monthly reports and every
// account's balance read from each, compared line by line.

#include "tests/support/AppFixture.h"

#include "app/Forms.h"
#include "app/MainForm.h"
#include "app/ShareDM.h"
#include "cards/CardPage.h"
#include "domain/Accounts.h"
#include "domain/MonthReports.h"
#include "tools/DemoData.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

class EnginesAgreeTest : public tevtest::AppFixture {
protected:
    static QString Amount(double v) { return QString::number(v, 'f', 4); }

    // Every tile of every screen page of a card page, and its status line.
    static QStringList PagesOf(View* view) {
        auto* page = static_cast<CardPage*>(view);
        QStringList lines;
        page->PageNumber = 0;
        page->Refresh();
        for (int screen = 0;; ++screen) {
            for (int n = 1; n <= kTilesPerPage; ++n) {
                const CardTile* t = page->Tile(n);
                if (!t->isVisibleTo(page->Sheet)) continue;
                lines << u"%1|%2|%3|%4|%5"_s.arg(
                    t->Values[0]->text(), t->Values[1]->text(), t->Values[2]->text(),
                    t->Under ? t->Under->text() : QString(), t->PictureFile().section(u'/', -1));
            }
            lines << page->Status->text();
            if (!page->Next->isEnabled() || screen > 100) break;
            page->Next->click();
        }
        return lines;
    }

    // What the program shows of its open database at the working date.
    QStringList Figures(const QDate& working) {
        FormMain->SetWorkingDate(working);
        Database& db = ShareDM->ADOConnection1;
        QStringList all;
        const auto section = [&](const QString& name, const QStringList& lines) {
            EXPECT_GT(lines.size(), 1)
                << name.toStdString() << " shows nothing on " << working.toString(Qt::ISODate).toStdString();
            all << u"== %1 %2"_s.arg(name, working.toString(Qt::ISODate)) << lines;
        };
        for (int field : {0, 1}) {
            FormMain->ComboBox6->setCurrentIndex(field);
            FormMain->ComboBox7->setCurrentIndex(field == 0 ? 1 : 0);
            section(u"客户 %1"_s.arg(field), PagesOf(FormMain->CustomerCards));
        }
        // The month's documents, newest first and by customer name.
        for (const auto& [field, direction] : {std::pair{3, 1}, std::pair{2, 0}}) {
            FormMain->ComboBox3->setCurrentIndex(1);
            FormMain->ComboBox8->setCurrentIndex(field);
            FormMain->ComboBox10->setCurrentIndex(direction);
            section(u"单据 %1"_s.arg(field), PagesOf(FormMain->BillCards));
            FormMain->ComboBox4->setCurrentIndex(1);
            FormMain->ComboBox11->setCurrentIndex(field);
            FormMain->ComboBox12->setCurrentIndex(direction);
            section(u"财务 %1"_s.arg(field), PagesOf(FormMain->VoucherCards));
        }
        section(u"帐户"_s, PagesOf(FormMain->AccountCards));

        for (int field : {0, 1}) {
            CustomerListOptions options;
            options.sortField = field;
            const auto customers = CustomerMonthFigures(db, options, working);
            EXPECT_TRUE(customers) << customers.message.toStdString();
            QStringList lines;
            for (const CustomerMonthLine& l : customers.value)
                lines << u"%1|%2|%3|%4|%5|%6|%7"_s.arg(l.index).arg(l.name).arg(
                    Amount(l.purchases), Amount(l.sales), Amount(l.payments), Amount(l.start), Amount(l.end));
            section(u"客户月报 %1"_s.arg(field), lines);
        }
        const auto accounts = AccountMonthFigures(db, Viewer{}, working);
        EXPECT_TRUE(accounts) << accounts.message.toStdString();
        QStringList lines, balances;
        for (const AccountMonthLine& l : accounts.value) {
            lines << u"%1|%2|%3|%4|%5|%6|%7"_s.arg(l.index).arg(l.name).arg(
                Amount(l.start), Amount(l.income), Amount(l.expense), Amount(l.net), Amount(l.end));
            const auto balance = AccountBalanceAt(db, l.index, working);
            EXPECT_TRUE(balance) << balance.message.toStdString();
            balances << u"%1|%2"_s.arg(l.index).arg(Amount(balance.value));
        }
        section(u"帐户月报"_s, lines);
        section(u"帐户余额"_s, balances);
        return all;
    }
};

TEST_F(EnginesAgreeTest, TheDemoBusinessShowsTheSameFiguresOnTheFileAndOnTheServer) {
    TEV_SKIP_ON_FILE("compares the file with the server: runs with the server tests");
    const QDate today = ui.today;
    const QString file = dir.path() + u"/Demo.mdb"_s;
    QString error;
    ASSERT_TRUE(CreateEmptyDatabase(file, &error)) << error.toStdString();
    {
        Database onFile(SqliteDialect());
        ASSERT_TRUE(onFile.Open(file)) << onFile.LastError().toStdString();
        ASSERT_TRUE(FillDemoData(onFile, today, &error)) << error.toStdString();
    }
    OpenDatabase();
    ASSERT_TRUE(FillDemoData(ShareDM->ADOConnection1, today, &error)) << error.toStdString();

    // Today, the last days of the months before and a day before most of the business.
    const QList<QDate> dates = {today, QDate(2024, 2, 29), QDate(2024, 1, 31), QDate(2023, 12, 10)};
    QStringList server;
    for (const QDate& d : dates)
        server << Figures(d);

    ShareDM->ADOConnection1.UseDialect(SqliteDialect());
    ASSERT_TRUE(ShareDM->ADOConnection1.Open(file)) << ShareDM->ADOConnection1.LastError().toStdString();
    QStringList onFile;
    for (const QDate& d : dates)
        onFile << Figures(d);

    // The first few lines that differ, with the section they belong to.
    int differing = 0;
    QString heading;
    for (qsizetype i = 0; i < std::max(onFile.size(), server.size()); ++i) {
        const QString a = onFile.value(i), b = server.value(i);
        if (a.startsWith(u"== "_s)) heading = a;
        if (a != b && ++differing <= 10)
            ADD_FAILURE() << heading.toStdString() << "\n  file:   " << a.toStdString()
                          << "\n  server: " << b.toStdString();
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(onFile.size(), server.size());
}

} // namespace
