#pragma once
// "数据库连接": where the program's data is — the embedded file in the data folder, or a
// database on the office's server. Shown before the sign-in when nothing is chosen yet and no
// file is there, and from the settings page for the administrator.

#include "domain/Connection.h"
#include "ui/Form.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace tev {

class TFormConnection : public TForm {
    Q_OBJECT
public:
    explicit TFormConnection(QWidget* parent = nullptr);

    // The choice shown when the window opens (FormShow), and the one kept after "确定".
    DataConnection Connection;

    QRadioButton* FileChoice;   // 本机数据文件
    QRadioButton* ServerChoice; // 连接服务器
    QLineEdit* HostEdit;
    QSpinBox* PortEdit;
    QLineEdit* DatabaseEdit;
    QLineEdit* UserEdit;
    QLineEdit* PasswordEdit;
    QPushButton* TestButton; // 测试连接
    QPushButton* OkButton;
    QPushButton* CancelButton;

    void TestButtonClick();
    void OkButtonClick();

protected:
    void FormShow() override;

private:
    ServerAddress TypedAddress() const;
    void UpdateServerFields();

    QWidget* m_serverFields;
};

} // namespace tev
