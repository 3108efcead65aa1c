/*
 * Defines the window registry declared in Forms.h: one pointer per window class, each starting as
 * nullptr. Only forward declarations are visible here, so nothing in this file creates or uses a
 * window. A window added to the header needs its definition here as well, or the program fails to
 * link.
 */
#include "ui/Forms.h"

namespace tev {

// Empty until the composition root has made the windows, and again after it destroyed them.
TFormLogin* FormLogin = nullptr;
TFormBill* FormBill = nullptr;
TFormBuySell* FormBuySell = nullptr;
TFormGetPay* FormGetPay = nullptr;
TFormAsk* FormAsk = nullptr;
TFormAccount* FormAccount = nullptr;
TFormMoneyReport* FormMoneyReport = nullptr;
TFormBill2* FormBill2 = nullptr;
TFormCustomer* FormCustomer = nullptr;
TFormCustomer2* FormCustomer2 = nullptr;
TFormProgress* FormProgress = nullptr;
TFormOnlineChat* FormOnlineChat = nullptr;
TFormUser* FormUser = nullptr;
TFormUser2* FormUser2 = nullptr;
TFormBillReport* FormBillReport = nullptr;
TFormAnalysis* FormAnalysis = nullptr;
TFormAccount2* FormAccount2 = nullptr;
TFormCustomer3* FormCustomer3 = nullptr;
TFormConnection* FormConnection = nullptr;
TFormOnline* FormOnline = nullptr;
TFormAuditLog* FormAuditLog = nullptr;
TFormAgency* FormAgency = nullptr;
TFormAging* FormAging = nullptr;
TFormStatement* FormStatement = nullptr;
TFormPasswords* FormPasswords = nullptr;

} // namespace tev
