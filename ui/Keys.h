#pragma once
// The main window's keys, in one table: the main window binds them, the buttons that do the
// same name them in their tooltips. None is one an editor, a list or a text box uses itself
// (Enter, Ctrl+Enter, Escape, Tab, the arrows, Ctrl+A/C/V/X/Z), and the F keys stay free.

#include <QKeySequence>
#include <QString>

namespace tev {

enum class MainKey {
    NewCustomer,     // 新增客户: Ctrl+N
    NewSalesBill,    // 销售开单: Ctrl+B
    NewPurchaseBill, // 采购开单: Ctrl+G
    NewIncome,       // 财务收入单: Ctrl+I
    NewExpense,      // 财务支出单: Ctrl+O
    CustomerSearch,  // 客户搜索: Ctrl+F
    Print,           // the page's print or report: Ctrl+P
    DayBack,         // 前一天: Alt+Left
    DayForward,      // 后一天: Alt+Right
};

QKeySequence KeyOf(MainKey key);
// The page of the main window at index (0 to 7, in page order): Ctrl+1 to Ctrl+8.
QKeySequence PageKey(int index);
// "text (Ctrl+N)", the key as the desktop writes it.
QString WithKey(const QString& text, const QKeySequence& key);

} // namespace tev
