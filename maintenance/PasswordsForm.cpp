/*
 * Shows the settings page's two password groups in a window of their own by moving the group boxes
 * into it while it is shown. Borrow records each group's parent and geometry, then reparents it
 * into the window's layout at a fixed size; GiveBack reverses this for every recorded group.
 * FormShow returns any groups still held before it borrows again, and done returns them before the
 * dialog closes, so the page gets its groups back however the window ends.
 */
#include "maintenance/PasswordsForm.h"

#include "maintenance/SettingsPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

namespace {
// The groups are laid out by hand on the page; the window keeps their size.
constexpr int kGroupWidth = 322;
constexpr int kGroupHeight = 64;
} // namespace

TFormPasswords::TFormPasswords(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormPasswords"_s);
    setWindowTitle(u"设置密码"_s);

    auto* col = new QVBoxLayout(this);
    auto* note = new QLabel(u"设置管理员、财务主管、财务总监、总经理的登录密码和资料修改密码。\n"
                            "首次使用时这些密码都是空的，请及时设置。"_s,
                            this);
    note->setObjectName(u"Note"_s);
    note->setWordWrap(true);
    col->addWidget(note);
    m_groups = new QVBoxLayout;
    col->addLayout(m_groups);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(u"关闭"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    buttons->addWidget(BitBtn1);
    col->addLayout(buttons);
    // The width is one group plus margins. The height is two groups plus room for the note and the
    // close button: 346 by 238.
    setFixedSize(kGroupWidth + 24, 2 * kGroupHeight + 110);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPasswords::Borrow(QGroupBox* group) {
    // The home parent and geometry are saved before setParent changes them. The QPointer lets
    // GiveBack skip a group that was destroyed in the meantime.
    m_lent.append({group, group->parentWidget(), group->geometry()});
    group->setParent(this);
    group->setFixedSize(kGroupWidth, kGroupHeight);
    m_groups->addWidget(group);
    // A widget becomes hidden when its parent changes, so it has to be shown again both here and
    // in GiveBack.
    group->show();
}

void TFormPasswords::GiveBack() {
    for (const Lent& l : m_lent) {
        if (!l.group) continue;
        m_groups->removeWidget(l.group);
        l.group->setParent(l.home);
        l.group->setGeometry(l.where);
        l.group->show();
    }
    m_lent.clear();
}

void TFormPasswords::FormShow() {
    // Groups still lent from an earlier showing are returned first, so no group is recorded twice.
    GiveBack();
    // Without a settings page the window shows only the note and the close button.
    if (!Settings) return;
    Borrow(Settings->GroupBox2);
    Borrow(Settings->GroupBox3);
    Settings->LoadPasswords();
    FocusControl(Settings->Edit1);
}

void TFormPasswords::done(int result) {
    GiveBack();
    TForm::done(result);
}

} // namespace tev
