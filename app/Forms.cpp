/*
 * Builds, starts and tears down the program's windows, which live in global pointers. CreateForms
 * makes the main window first, then the shared data module, then each dialog with the main window
 * as its parent. It then routes the database's ChangedElsewhere signal to the main window and
 * fills the main window's tab pages with their card, report, maintenance and settings contents.
 * StartProgram runs the main window's start sequence and shows the window only if that succeeds.
 * DestroyForms deletes the main window and its child dialogs, nulls every global pointer and
 * deletes the data module last, so the three calls must come in that order.
 */
#include "app/Forms.h"

#include "access/AskForm.h"
#include "access/ConnectionForm.h"
#include "access/LoginForm.h"
#include "access/OnlineChatForm.h"
#include "access/UserForm.h"
#include "access/UserForm2.h"
#include "accounts/AccountForm.h"
#include "accounts/AccountForm2.h"
#include "app/MainForm.h"
#include "app/ShareDM.h"
#include "bills/BillForm.h"
#include "bills/BuySellForm.h"
#include "cards/AccountCards.h"
#include "cards/BillCards.h"
#include "cards/CustomerCards.h"
#include "cards/VoucherCards.h"
#include "customers/CustomerForm.h"
#include "customers/CustomerForm2.h"
#include "customers/CustomerForm3.h"
#include "maintenance/AgencyForm.h"
#include "maintenance/AuditLogForm.h"
#include "maintenance/MaintenancePage.h"
#include "maintenance/OnlineForm.h"
#include "maintenance/PasswordsForm.h"
#include "maintenance/SettingsPage.h"
#include "reports/AgingForm.h"
#include "reports/AnalysisForm.h"
#include "reports/BillReportForm.h"
#include "reports/MoneyReportForm.h"
#include "reports/ProgressForm.h"
#include "reports/ReportLists.h"
#include "reports/StatementForm.h"
#include "ui/ReportSupport.h"
#include "ui/Ui.h"
#include "vouchers/BillForm2.h"
#include "vouchers/GetPayForm.h"

namespace tev {

// Null before CreateForms runs and again after DestroyForms.
TFormMain* FormMain = nullptr;

void CreateForms() {
    // The report engine's windows speak through the same seam as every other window.
    InstallReportSeam();
    // The fixed order: the main window first (closing it ends the program), the data
    // module second, then the windows in the order the program has always made them.
    FormMain = new TFormMain;
    // The data module gets no parent, so deleting the main window does not delete it; DestroyForms
    // deletes it on its own, after every window is gone.
    ShareDM = new TShareDataModule;
    // Each dialog from here on has FormMain as its Qt parent, so it is deleted together with the
    // main window.
    FormLogin = new TFormLogin(FormMain);
    FormBill = new TFormBill(FormMain);
    FormBuySell = new TFormBuySell(FormMain);
    FormGetPay = new TFormGetPay(FormMain);
    FormAsk = new TFormAsk(FormMain);
    FormAccount = new TFormAccount(FormMain);
    FormMoneyReport = new TFormMoneyReport(FormMain);
    FormBill2 = new TFormBill2(FormMain);
    FormCustomer = new TFormCustomer(FormMain);
    FormCustomer2 = new TFormCustomer2(FormMain);
    FormProgress = new TFormProgress(FormMain);
    FormOnlineChat = new TFormOnlineChat(FormMain);
    FormUser = new TFormUser(FormMain);
    FormUser2 = new TFormUser2(FormMain);
    FormBillReport = new TFormBillReport(FormMain);
    FormAnalysis = new TFormAnalysis(FormMain);
    FormAccount2 = new TFormAccount2(FormMain);
    FormCustomer3 = new TFormCustomer3(FormMain);
    FormConnection = new TFormConnection(FormMain);
    FormOnline = new TFormOnline(FormMain);
    FormAuditLog = new TFormAuditLog(FormMain);
    FormAgency = new TFormAgency(FormMain);
    FormAging = new TFormAging(FormMain);
    FormStatement = new TFormStatement(FormMain);
    FormPasswords = new TFormPasswords(FormMain);
    // What other PCs store reaches the pages as a change here does.
    QObject::connect(&ShareDM->ADOConnection1, &Database::ChangedElsewhere, FormMain,
                     &TFormMain::ChangedElsewhere);

    // The contents of the main window's pages.
    auto* customers =
        new CustomerCardPage(FormMain->TabSheet8, {nullptr, FormMain->ComboBox6, FormMain->ComboBox7});
    // The customer page opens the customer editor through this callback. The qint64 index is
    // narrowed to int before it is stored in CurrentCustomer, and the modal dialog's result is
    // returned to the page.
    customers->ShowCustomerWindow = [](qint64 customerIndex) {
        FormCustomer->CurrentCustomer = int(customerIndex);
        return TheUi().ShowModal(FormCustomer);
    };
    // The main window holds its pages through these pointers; its refresh, print and key handlers
    // check each one for null, because BuildKeys and BuildPages run before any of them is set.
    FormMain->CustomerCards = customers;
    FormMain->BillCards = new BillCardPage(FormMain->TabSheet1,
                                           {FormMain->ComboBox3, FormMain->ComboBox8, FormMain->ComboBox10});
    FormMain->VoucherCards = new VoucherCardPage(
        FormMain->TabSheet7, {FormMain->ComboBox4, FormMain->ComboBox11, FormMain->ComboBox12});
    FormMain->BillReport = new BillReportList(FormMain->TabSheet2);
    FormMain->MoneyReport = new MoneyReportList(FormMain->TabSheet4);
    // Kept in a local so that the customer page's guide can call into the account page two lines
    // below.
    auto* accounts = new AccountCardPage(FormMain->TabSheet3);
    FormMain->AccountCards = accounts;
    // The guide's new-account step runs the same code as the account page's own new-account
    // button.
    customers->Guide->NewAccount = [accounts] { accounts->NewAccountClick(); };
    // No pointer to the maintenance page is kept here; it is handed its tab and the side bar's
    // backup button.
    new MaintenancePage(FormMain->TabSheet6, FormMain->ActionButtonSave2);
    FormMain->Settings = new SettingsContent(FormMain->TabSheet5);
    // Must come after the line above: the password dialog shares the settings content that was
    // just stored in FormMain.
    FormPasswords->Settings = FormMain->Settings;
}

// exitCode starts at 0. If FormShow refuses, the main window's ExitCode is passed out: 1 for a
// data or upgrade failure, 0 for a cancelled sign-in or after a restore. The window is then never
// shown.
bool StartProgram(int& exitCode) {
    exitCode = 0;
    if (!FormMain->FormShow()) {
        exitCode = FormMain->ExitCode;
        return false;
    }
    FormMain->show();
    return true;
}

// The dialogs were deleted with FormMain, so only their pointers are cleared here, leaving none of
// them dangling. The data module is deleted only after every window that used it is gone.
void DestroyForms() {
    delete FormMain; // owns the dialogs
    FormMain = nullptr;
    FormLogin = nullptr;
    FormBill = nullptr;
    FormBuySell = nullptr;
    FormGetPay = nullptr;
    FormAsk = nullptr;
    FormAccount = nullptr;
    FormMoneyReport = nullptr;
    FormBill2 = nullptr;
    FormCustomer = nullptr;
    FormCustomer2 = nullptr;
    FormProgress = nullptr;
    FormOnlineChat = nullptr;
    FormUser = nullptr;
    FormUser2 = nullptr;
    FormBillReport = nullptr;
    FormAnalysis = nullptr;
    FormAccount2 = nullptr;
    FormCustomer3 = nullptr;
    FormConnection = nullptr;
    FormOnline = nullptr;
    FormAuditLog = nullptr;
    FormAgency = nullptr;
    FormAging = nullptr;
    FormStatement = nullptr;
    FormPasswords = nullptr;
    delete ShareDM;
    ShareDM = nullptr;
}

} // namespace tev
