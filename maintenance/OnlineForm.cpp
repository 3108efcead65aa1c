/*
 * Builds the fixed-size 在线电脑 window: a read-only table with three columns and a close button. The
 * table is filled from Sessions each time the form is shown, so the caller sets Sessions before
 * showing it, and one window can be shown again with a newer list.
 */
#include "maintenance/OnlineForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

TFormOnline::TFormOnline(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormOnline"_s);
    setWindowTitle(u"在线电脑"_s);
    setFixedSize(460, 280);

    auto* layout = new QVBoxLayout(this);
    SessionList = new QTableWidget(0, 3, this);
    SessionList->setObjectName(u"SessionList"_s);
    SessionList->setHorizontalHeaderLabels({u"机器名"_s, u"用户"_s, u"连接时间"_s});
    SessionList->verticalHeader()->hide();
    SessionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SessionList->setSelectionBehavior(QAbstractItemView::SelectRows);
    SessionList->horizontalHeader()->setStretchLastSection(true);
    SessionList->setColumnWidth(0, 150);
    SessionList->setColumnWidth(1, 110);
    layout->addWidget(SessionList);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(u"关闭"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    // The close button rejects the dialog, which gives the same result as closing it with Escape
    // or the window frame.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormOnline::FormShow() {
    // The row count is set first. This drops any rows left from an earlier showing and makes room
    // for every session, and setItem then replaces the item in each cell.
    SessionList->setRowCount(int(Sessions.size()));
    for (int row = 0; row < Sessions.size(); ++row) {
        const Session& s = Sessions[row];
        // The PC's own connection has （本机） added after its machine name. A session with an invalid
        // connection time gets an empty cell instead of a formatted date.
        const QStringList texts = {s.own ? s.machine + u"（本机）"_s : s.machine, s.user,
                                   s.since.isValid() ? s.since.toString(u"yyyy-MM-dd HH:mm:ss"_s)
                                                     : QString()};
        for (int column = 0; column < texts.size(); ++column)
            SessionList->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    FocusControl(BitBtn1);
}

} // namespace tev
