#pragma once
// The account editor: a pure input dialog for an account's name and opening amount,
// used both for a new account and for changing one. It writes nothing itself.

#include "ui/Form.h"

class QLineEdit;
class QPushButton;

namespace tev {

class TFormAccount2 : public TForm {
    Q_OBJECT
public:
    explicit TFormAccount2(QWidget* parent = nullptr);

    // On entry: empty for a new account, or the name of the account to change.
    // After OK: the name typed.
    QString EditName;
    // After OK: the opening amount typed.
    double EditBase = 0;
    // The version of the account shown when it was read (a change names it).
    qint64 EditVersion = 0;

    QLineEdit* Edit1;          // 帐户名称
    QLineEdit* Edit2;          // 起初金额
    QPushButton* SpeedButton1; // 确定
    QPushButton* SpeedButton2; // 取消

    void ActionYesExecute();

    // The entries differ from what the editor showed when it opened.
    bool HasChanges() const;

protected:
    void FormShow() override;
    // Changes ask "是否放弃所做的修改？" before they are dropped.
    bool MayAbandon() override;

private:
    QString m_shownName;
    QString m_shownBase;
};

} // namespace tev
