#pragma once
// How a document's amount is stored, for writers that fill the columns themselves (the bulk
// writer of the measuring databases): a sales bill positive, a purchase bill negative; an
// income voucher positive with the amount in MoneyIn, an expense voucher negative with the
// amount unsigned in MoneyOut. An amount of 0 is stored as +0, never -0, so that it reads
// back as a sales bill or an income voucher. The stores of domain/Bills and domain/Vouchers
// write exactly these values.

#include "domain/Kinds.h"

namespace tev {

// BillSum of a bill of kind for the unsigned amount.
double StoredBillSum(BillKind kind, double amount);

// MoneyIn, MoneyOut and MoneySum of a voucher of kind for the unsigned amount.
struct StoredVoucherAmounts {
    double in = 0, out = 0, sum = 0;
};
StoredVoucherAmounts StoredVoucherSums(VoucherKind kind, double amount);

} // namespace tev
