#pragma once
// "在线电脑": the PCs connected to the server's database, with their users and since when,
// for the administrator (the maintenance page opens it). Its caller sets Sessions.

#include "data/Sessions.h"
#include "ui/Form.h"

#include <QList>

class QPushButton;
class QTableWidget;

namespace tev {

class TFormOnline : public TForm {
    Q_OBJECT
public:
    explicit TFormOnline(QWidget* parent = nullptr);

    // What the list shows, the oldest connection first.
    QList<Session> Sessions;

    QTableWidget* SessionList; // 机器名, 用户, 连接时间
    QPushButton* BitBtn1;      // close

protected:
    void FormShow() override;
};

} // namespace tev
