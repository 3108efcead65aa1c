#pragma once
// The windows of the program, one of each: kept here so that any window can set up and show
// another. The registry belongs to this floor; the composition root (app/Forms.cpp) makes the
// windows once at start-up in their fixed order, fills it, and empties it when it destroys them.

namespace tev {

class TFormLogin;
class TFormBill;
class TFormBuySell;
class TFormGetPay;
class TFormAsk;
class TFormAccount;
class TFormMoneyReport;
class TFormBill2;
class TFormCustomer;
class TFormCustomer2;
class TFormProgress;
class TFormOnlineChat;
class TFormUser;
class TFormUser2;
class TFormBillReport;
class TFormAnalysis;
class TFormAccount2;
class TFormCustomer3;
class TFormConnection;
class TFormOnline;
class TFormAuditLog;
class TFormAgency;
class TFormAging;
class TFormStatement;
class TFormPasswords;

extern TFormLogin* FormLogin;
extern TFormBill* FormBill;
extern TFormBuySell* FormBuySell;
extern TFormGetPay* FormGetPay;
extern TFormAsk* FormAsk;
extern TFormAccount* FormAccount;
extern TFormMoneyReport* FormMoneyReport;
extern TFormBill2* FormBill2;
extern TFormCustomer* FormCustomer;
extern TFormCustomer2* FormCustomer2;
extern TFormProgress* FormProgress;
extern TFormOnlineChat* FormOnlineChat;
extern TFormUser* FormUser;
extern TFormUser2* FormUser2;
extern TFormBillReport* FormBillReport;
extern TFormAnalysis* FormAnalysis;
extern TFormAccount2* FormAccount2;
extern TFormCustomer3* FormCustomer3;
extern TFormConnection* FormConnection;
extern TFormOnline* FormOnline;
extern TFormAuditLog* FormAuditLog;
extern TFormAgency* FormAgency;
extern TFormAging* FormAging;
extern TFormStatement* FormStatement;
extern TFormPasswords* FormPasswords;

} // namespace tev
