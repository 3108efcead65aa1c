/*
 * Turns a document's unsigned amount into its stored signed columns, negating purchase bills and
 * expense vouchers while keeping zero as +0.
 */
#include "domain/StoredAmounts.h"

namespace tev {

double StoredBillSum(BillKind kind, double amount) {
    return kind == BillKind::Sales || amount == 0 ? amount : -amount;
}

StoredVoucherAmounts StoredVoucherSums(VoucherKind kind, double amount) {
    if (kind == VoucherKind::Income) return {amount, 0.0, amount};
    return {0.0, amount, amount == 0 ? amount : -amount};
}

} // namespace tev
