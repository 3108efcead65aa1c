/*
 * Lets the user choose where the program's data lives, either the local data file or a server
 * database, and saves that choice. The constructor builds the layout and wires the signals.
 * FormShow copies the caller-set Connection into the controls. UpdateServerFields keeps the server
 * fields and the test button in step with the radio choice. TestButtonClick and OkButtonClick both
 * read the form through TypedAddress and vet it with ServerAddressRefusal. OK replaces Connection
 * only after the settings file has been written.
 */
#include "access/ConnectionForm.h"

#include "ui/Globals.h"
#include "ui/Ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

TFormConnection::TFormConnection(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormConnection"_s);
    setWindowTitle(u"数据库连接"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* intro = new QLabel(u"请选择本软件的数据存放在哪里："_s, this);
    FileChoice = new QRadioButton(u"本机数据文件"_s, this);
    FileChoice->setObjectName(u"FileChoice"_s);
    auto* fileNote = new QLabel(u"数据保存在本机的数据文件中，只供这一台电脑使用。"_s, this);
    // The 22-pixel indent lines each note up under its radio button's text; the server fields use
    // the same 22-pixel left margin.
    fileNote->setIndent(22);
    ServerChoice = new QRadioButton(u"连接服务器"_s, this);
    ServerChoice->setObjectName(u"ServerChoice"_s);
    auto* serverNote = new QLabel(u"办公室的几台电脑共用服务器上的一个数据库。"_s, this);
    serverNote->setIndent(22);

    m_serverFields = new QWidget(this);
    auto* form = new QFormLayout(m_serverFields);
    form->setContentsMargins(22, 0, 0, 0);
    HostEdit = new QLineEdit(m_serverFields);
    HostEdit->setObjectName(u"HostEdit"_s);
    PortEdit = new QSpinBox(m_serverFields);
    PortEdit->setObjectName(u"PortEdit"_s);
    // The spin box clamps any stored port that falls outside 1..65535 into this range when
    // FormShow sets it.
    PortEdit->setRange(1, 65535);
    // 5432 is shown only until FormShow overwrites it with the stored port.
    PortEdit->setValue(5432);
    PortEdit->setGroupSeparatorShown(false);
    DatabaseEdit = new QLineEdit(m_serverFields);
    DatabaseEdit->setObjectName(u"DatabaseEdit"_s);
    UserEdit = new QLineEdit(m_serverFields);
    UserEdit->setObjectName(u"UserEdit"_s);
    PasswordEdit = new QLineEdit(m_serverFields);
    PasswordEdit->setObjectName(u"PasswordEdit"_s);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // An empty password box means "keep what is saved": OkButtonClick stores a password only when
    // this box is non-empty.
    PasswordEdit->setPlaceholderText(u"不改变已保存的密码时可不填"_s);
    // Because each row is built from a label string, Qt gives each label its field as buddy, so
    // Alt with the marked letter focuses that field.
    form->addRow(u"服务器(&H)："_s, HostEdit);
    form->addRow(u"端口(&P)："_s, PortEdit);
    form->addRow(u"数据库(&D)："_s, DatabaseEdit);
    form->addRow(u"用户名(&U)："_s, UserEdit);
    form->addRow(u"密码(&W)："_s, PasswordEdit);

    TestButton = new QPushButton(u"测试连接(&T)"_s, this);
    TestButton->setObjectName(u"TestButton"_s);
    OkButton = new QPushButton(u"确定"_s, this);
    OkButton->setObjectName(u"OkButton"_s);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(u"取消"_s, this);
    CancelButton->setObjectName(u"CancelButton"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(TestButton);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addWidget(intro);
    column->addSpacing(4);
    column->addWidget(FileChoice);
    column->addWidget(fileNote);
    column->addSpacing(6);
    column->addWidget(ServerChoice);
    column->addWidget(serverNote);
    column->addWidget(m_serverFields);
    column->addSpacing(8);
    column->addLayout(buttons);
    setFixedWidth(420);

    // Both radios are wired because checking one fires toggled on each; UpdateServerFields only
    // reads ServerChoice, so running it twice is harmless.
    connect(FileChoice, &QRadioButton::toggled, this, &TFormConnection::UpdateServerFields);
    connect(ServerChoice, &QRadioButton::toggled, this, &TFormConnection::UpdateServerFields);
    connect(TestButton, &QPushButton::clicked, this, &TFormConnection::TestButtonClick);
    connect(OkButton, &QPushButton::clicked, this, &TFormConnection::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TForm::Cancel);
}

void TFormConnection::FormShow() {
    // The caller fills Connection before showing the form; it decides which radio starts checked.
    const bool server = Connection.engine == Engine::Server;
    (server ? ServerChoice : FileChoice)->setChecked(true);
    HostEdit->setText(Connection.server.host);
    PortEdit->setValue(Connection.server.port);
    DatabaseEdit->setText(Connection.server.database);
    UserEdit->setText(Connection.server.user);
    // The saved password is never put back into the box, because Connection carries none once OK
    // has cleared it.
    PasswordEdit->clear();
    // This is called explicitly because setChecked on an already-checked radio emits no toggled
    // signal, so reopening with the same choice would otherwise skip the update.
    UpdateServerFields();
    FocusControl(server ? static_cast<QWidget*>(HostEdit) : FileChoice);
}

void TFormConnection::UpdateServerFields() {
    const bool server = ServerChoice->isChecked();
    m_serverFields->setEnabled(server);
    // The button is enabled only for the server choice; the text given is the hint for when it is
    // unavailable.
    SetAvailable(TestButton, server, u"选择“连接服务器”后才能测试连接"_s);
}

// Host, database and user are trimmed, but the password is taken verbatim, so its leading or
// trailing spaces count.
ServerAddress TFormConnection::TypedAddress() const {
    ServerAddress a;
    a.host = HostEdit->text().trimmed();
    a.port = PortEdit->value();
    a.database = DatabaseEdit->text().trimmed();
    a.user = UserEdit->text().trimmed();
    a.password = PasswordEdit->text();
    return a;
}

void TFormConnection::TestButtonClick() {
    const ServerAddress address = TypedAddress();
    // A non-empty refusal stops the test before any contact with the server.
    if (const QString refusal = ServerAddressRefusal(address); !refusal.isEmpty()) {
        TheUi().Message(this, refusal, windowTitle(), MsgIcon::Warning);
        return;
    }
    const ServerCheck check = CheckServer(address);
    // The server's own words are shown either way, with an information icon if the server proved
    // usable and a warning icon if not.
    TheUi().Message(this, check.words, windowTitle(), check.usable ? MsgIcon::Information : MsgIcon::Warning);
}

void TFormConnection::OkButtonClick() {
    DataConnection chosen;
    chosen.engine = ServerChoice->isChecked() ? Engine::Server : Engine::File;
    if (chosen.engine == Engine::Server) {
        chosen.server = TypedAddress();
        if (const QString refusal = ServerAddressRefusal(chosen.server); !refusal.isEmpty()) {
            TheUi().Message(this, refusal, windowTitle(), MsgIcon::Warning);
            // Focus goes to the first gap: an empty host goes to HostEdit, then an empty database
            // goes to DatabaseEdit, and any other refusal goes to UserEdit.
            FocusControl(chosen.server.host.isEmpty()       ? static_cast<QWidget*>(HostEdit)
                         : chosen.server.database.isEmpty() ? DatabaseEdit
                                                            : UserEdit);
            return;
        }
        // The password goes to the server client's own file, readable by this user alone.
        QString error;
        // The password is handed to RememberPassword only when one was typed; a failure to store
        // it stops the save, so nothing else changes.
        if (!chosen.server.password.isEmpty() &&
            !RememberPassword(chosen.server, PasswordFilePath(), &error)) {
            TheUi().Message(this, error, windowTitle(), MsgIcon::Error);
            return;
        }
        // The password is cleared so that neither the settings file nor Connection keeps it.
        chosen.server.password.clear();
    }
    // The file is written before Connection changes, so a write failure leaves both the old choice
    // and the open dialog untouched.
    if (!WriteDataConnection(chosen, IniFileName)) {
        TheUi().Message(this, u"无法保存设置：%1"_s.arg(IniFileName), windowTitle(), MsgIcon::Error);
        return;
    }
    Connection = chosen;
    accept();
}

} // namespace tev
