#pragma once
// What a report list shows, as the inputs of its query: a bill or voucher search as the query
// form's fields held it, the bills or vouchers of the working month, an account's vouchers of
// a period, or a customer's documents of one kind in the working month. A list keeps this
// value; the domain (domain/Reports: OpenBillList, OpenMoneyList, ListDescription) turns it
// into its statement and the line that says in words what it shows anew at every run, so a
// kept list follows changes: a customer renamed after his month's documents were listed is
// found under the new name, and a renamed account is named as it is now.

#include "domain/Access.h"
#include "domain/Periods.h"

#include <QDate>
#include <QString>

#include <variant>

namespace tev {

// The item of every option list that asks for no condition.
inline const QString kAllItems = QStringLiteral("所有");

// A bill search as the window's fields hold it. Option texts equal to "所有" and empty
// texts ask for nothing; the customer text is a condition whenever it is not "所有".
struct BillQueryInput {
    QString kind = kAllItems;
    bool period = false;
    QDate from, to;
    bool amounts = false;
    QString lower, upper; // magnitudes as typed, already checked by QueryAmountValid
    QString reason = kAllItems;
    QString state = kAllItems;
    QString customer = kAllItems;
    QString remark, serial, salesman;
};

// A voucher search as the window's fields hold it. Option texts equal to "所有" and empty
// texts ask for nothing; the customer text is a condition whenever it is not "所有".
struct MoneyQueryInput {
    QString kind = kAllItems;
    bool period = false;
    QDate from, to;
    bool amounts = false;
    QString lower, upper; // magnitudes as typed, already checked by QueryAmountValid
    QString account = kAllItems;
    QString reason = kAllItems;
    QString type = kAllItems;
    QString token = kAllItems;
    QString customer = kAllItems;
    QString remark, serial, salesman;
};

// The four lists of the customer window's month buttons.
enum class CustomerDocs { Sales, Purchases, Income, Expense };

struct ListRequest {
    // A bill search; the viewer is who searched, whose filter the search itself carries.
    struct BillSearch {
        BillQueryInput input;
        Viewer viewer;
    };
    // The bills created in the month of the working date.
    struct BillMonth {
        QDate working;
    };
    // A voucher search; the viewer is who searched.
    struct MoneySearch {
        MoneyQueryInput input;
        Viewer viewer;
    };
    // The vouchers created in the month of the working date.
    struct MoneyMonth {
        QDate working;
    };
    // An account's vouchers over a period; the name is the account's when the request was
    // made, said when the account can no longer be read.
    struct AccountVoucherList {
        qint64 account = 0;
        QString name;
        Period period;
    };
    // A customer's documents of one kind in the month of the working date; the name is the
    // customer's when the request was made, used when the customer can no longer be read.
    struct CustomerMonthDocs {
        qint64 customer = 0;
        QString name;
        CustomerDocs kind = CustomerDocs::Sales;
        QDate working;
    };

    // Nothing (the empty request: run the kept one again) or one of the lists.
    std::variant<std::monostate, BillSearch, BillMonth, MoneySearch, MoneyMonth, AccountVoucherList,
                 CustomerMonthDocs>
        what;

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(what); }
};

} // namespace tev
