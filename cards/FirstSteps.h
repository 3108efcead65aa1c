#pragma once
// The first start's guide on the customers page: while the books hold no customer, no bill and
// no voucher, three first steps stand where the tiles will be, each with its button: the
// passwords, the salesmen, the first customer and account. A step the signed-in user may not
// take is greyed, with the reason in its tooltip. The page hides the guide once anything is
// recorded.

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace tev {

class FirstStepsGuide : public QFrame {
    Q_OBJECT
public:
    FirstStepsGuide(QWidget* sheet, const QRect& where);

    QLabel* Title;
    QPushButton* SetPasswords; // 设置密码
    QPushButton* AddSalesmen;  // 添加业务员
    QPushButton* AddCustomer;  // 添加客户和帐户
    QToolButton* HelpLink;     // 使用说明

    // Shows the guide while the books are empty, the steps enabled as the signed-in role allows;
    // hides it otherwise.
    void ShowFor(bool booksEmpty);

    // The customers page's new customer editor: true when a customer was stored.
    std::function<bool()> NewCustomer;
    // The accounts page's new account editor.
    std::function<void()> NewAccount;

    // Behind the administrator's password: the password window, the salesman list.
    void SetPasswordsClick();
    void AddSalesmenClick();
    // The new customer editor, then, for whom may keep accounts, the new account editor.
    void AddCustomerClick();
};

} // namespace tev
