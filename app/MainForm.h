#pragma once
// The main window: the side bar with the sign-in button and the working date, the fold
// strip, and the eight pages whose visibility the signed-in role decides.

#include "data/Query.h"
#include "domain/DataCheck.h"
#include "report_engine/Report.h"
#include "ui/ClickableLabel.h"
#include "ui/ReportSupport.h"
#include "ui/Shell.h"
#include "ui/Views.h"

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QSet>
#include <functional>

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace tev {

class SettingsContent;

class TFormMain : public QMainWindow, public Shell {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // The start-up sequence run when the window is first shown. Returns false when the
    // program must end; ExitCode then tells how (0 after a cancelled sign-in).
    bool FormShow();
    int ExitCode = 0;
    // Opens the database the settings name (the file in the data folder, or the office's
    // server), asking where the data is first when nothing is chosen and no file is there.
    // False, with what was wrong said, when the program must end.
    bool OpenData();
    // The start made the empty database in the user's data folder just now (a first start of
    // the installed program): where the data is may still be asked.
    bool FreshDatabaseMade = false;

    // Shows the sign-in window and applies the role; false when it was closed without a sign-in.
    bool SignIn();
    // What the start's data check found, said after the sign-in; the administrator is offered the
    // newest automatic backup. False when a restore was made and the program must start again.
    bool SayStartCheck(const Result<DataCheckReport>& check);
    // Rebuilds the card pages and re-runs the report lists.
    void RefreshAllViews() override;
    // Another PC on the same server stored a change: the pages refresh as after a change here,
    // a moment later and once for a burst of changes (the page on screen at once, the others
    // when shown); while a modal window is open, once it has closed.
    void ChangedElsewhere();
    // How long the refresh waits for more changes of a burst, in milliseconds.
    static constexpr int ChangedElsewhereDelay = 150;
    void RefreshCustomerCards() override;
    void RefreshBillCards() override;
    void RefreshVoucherCards() override;
    void RefreshAccountCards() override;
    void RunMoneyReport(const ListRequest& request) override;
    void RunBillReport(const ListRequest& request) override;
    void ShowPage(Shell::Page page) override;
    QWidget* Window() override { return this; }
    void EndProgram() override;
    void ShowHistory(AuditKind kind, qint64 key, const QString& caption) override;

    QDate WorkingDate() const override;
    // Sets the working date without counting as a user change (no refresh).
    void SetWorkingDate(const QDate& date);

    // Handlers.
    void BitBtn1Click();
    void BitBtn2Click();
    void DateTimePicker1Change();
    void Image7Click();
    void ActionLoginExecute();
    void ActionOlineChatExecute();
    void FormResize();
    void Button15Click();
    // "单据设计": the template designer on frReport1.
    void ActionDesignExecute();
    // The sort and range boxes write their key and refresh their own page.
    void SortComboChange(QComboBox* combo);
    // The timer's automatic backup while the program runs: made when none was made or tried for a
    // day (see AutoBackupDue), not while a modal window is open; a failure is said at once.
    void AutoBackupTimer();
    // How often the timer looks whether a backup is due, in milliseconds.
    static constexpr int AutoBackupCheckInterval = 60 * 60 * 1000;
    // The start went through the sign-in: closing the window makes the automatic backup.
    bool Started() const { return m_started; }

    // Side bar.
    QWidget* Panel1;
    QToolButton* Login;
    QToolButton* OnlineChat;
    QToolButton* ActionButtonSave2;
    QToolButton* AuditLogButton; // 操作日志: the administrator's and the general manager's
    QLabel* Label2;
    QDateEdit* DateTimePicker1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    // Fold strip.
    QWidget* Panel2;
    ClickableLabel* Image7;
    QString Image7Hint = QStringLiteral("LeftBar");
    // Pages.
    QWidget* Panel3;
    QTabWidget* PageControl1;
    // Shown instead of the pages when the signed-in user may use none of them.
    QLabel* NoPageLabel;
    QWidget* TabSheet8; // customers
    QWidget* TabSheet1; // bills
    QWidget* TabSheet2; // bill report
    QWidget* TabSheet3; // accounts
    QWidget* TabSheet7; // vouchers
    QWidget* TabSheet4; // voucher report
    QWidget* TabSheet5; // settings
    QWidget* TabSheet6; // maintenance
    QWidget* Page(int index) const;

    // Sort and range boxes of the card pages, restored from the configuration file at sign-in.
    QComboBox* ComboBox6;  // customer sort field
    QComboBox* ComboBox7;  // customer sort direction
    QComboBox* ComboBox3;  // bill date range
    QComboBox* ComboBox8;  // bill sort field
    QComboBox* ComboBox10; // bill sort direction
    QComboBox* ComboBox4;  // voucher date range
    QComboBox* ComboBox11; // voucher sort field
    QComboBox* ComboBox12; // voucher sort direction
    // Settings page: list print orientation.
    QComboBox* ComboBox5;
    QPushButton* Button15;
    // Settings page: report template design.
    QPushButton* DesignButton;

    // The report object shared by the monthly reports and the designer, over ADOQueryBig.
    MonthReportObject MonthPrint;
    Report& frReport1 = MonthPrint.frReport1;
    Query& ADOQueryBig = MonthPrint.ADOQueryBig;
    MonthReportObject& MonthReport() override { return MonthPrint; }

    // The contents of the pages, plugged in by their subsystems.
    View* CustomerCards = nullptr;
    View* BillCards = nullptr;
    View* VoucherCards = nullptr;
    View* AccountCards = nullptr;
    ReportList* MoneyReport = nullptr;
    ReportList* BillReport = nullptr;
    // The settings page's passwords and option lists, loaded at the administrator's sign-in.
    SettingsContent* Settings = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The automatic backup on closing; the window closes whatever its outcome, a failure noted
    // for the next start.
    void closeEvent(QCloseEvent* event) override;

private:
    View* CardsOf(int page) const;
    // Refreshes a card page on screen; one that is not is marked to be refreshed when shown.
    void RefreshWhenShown(int page, View* view);
    QSet<int> m_staleCards;
    QTimer* m_elsewhere;

    // Shows the pages whose tabs the role left visible and nothing of the others; an empty
    // area with one line when no page is left.
    void ShowAllowedPagesOnly();
    void BuildSideBar();
    void BuildPages();
    // The keys of ui/Keys.h: new documents and customers, the search, printing, the working
    // date and the pages. Each does what its button does, and only where the role shows it.
    void BuildKeys();
    // Whether the signed-in role shows page (its tab is there).
    bool PageShown(int page) const;
    // A button of a page the role shows that can be pressed now.
    bool Pressable(int page, const QAbstractButton* button) const;
    // What a page shows: its cards or its report list.
    View* ViewOf(int page) const;
    void RestoreSortCombos();
    void SetLoginFace(const QString& caption, const QString& picture);
    QComboBox* MakeCombo(QWidget* page, const QString& name, const QStringList& items, int x, int width);

    bool m_settingDate = false;
    bool m_started = false;
    bool m_closingBackupMade = false;
    QTimer* m_autoBackup;
    QDateTime m_autoBackupTried;
};

} // namespace tev
