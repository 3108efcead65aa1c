#pragma once
// "设置密码" of the first start's guide: the settings page's two password groups (the
// management roles' sign-in passwords and the modification password) in a window of their own,
// for a manager who knows the administrator's password but is not signed in as him. The groups
// are the page's own, lent to the window while it is shown and given back when it closes, so
// that every rule of them (masking, confirmation, storing, the log) is the page's.

#include "ui/Form.h"

#include <QPointer>

class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace tev {

class SettingsContent;

class TFormPasswords : public TForm {
    Q_OBJECT
public:
    explicit TFormPasswords(QWidget* parent = nullptr);

    // The settings page whose groups the window shows; set once by whoever makes the windows.
    SettingsContent* Settings = nullptr;

    QPushButton* BitBtn1; // 关闭

    void done(int result) override;

protected:
    void FormShow() override;

private:
    struct Lent {
        QPointer<QGroupBox> group;
        QWidget* home = nullptr;
        QRect where;
    };
    void Borrow(QGroupBox* group);
    void GiveBack();

    QVBoxLayout* m_groups;
    QList<Lent> m_lent;
};

} // namespace tev
