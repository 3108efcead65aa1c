#pragma once
// "单位信息": the agency's own details that every printout shows (domain/Agency.h), kept by
// the administrator from the settings page: name, address, telephone, bank and account, and
// the picture of the seal.

#include "domain/Agency.h"
#include "ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tev {

class TFormAgency : public TForm {
    Q_OBJECT
public:
    explicit TFormAgency(QWidget* parent = nullptr);

    QLineEdit* NameEdit;
    QLineEdit* AddressEdit;
    QLineEdit* PhoneEdit;
    QLineEdit* BankEdit;
    QLineEdit* AccountEdit;
    QLabel* SealPicture; // the seal as it will print; "（无）" without one
    QPushButton* SealChooseButton;
    QPushButton* SealClearButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    // The seal as it stands in the window (PNG bytes; empty: none).
    const QByteArray& Seal() const { return m_seal; }
    // The picture file the user chose, made at most kSealPixels on its longer side and kept as
    // PNG; false, with the message shown, when it is no picture.
    bool UseSealFile(const QString& path);
    void SealChooseButtonClick();
    void SealClearButtonClick();
    // Stores the fields (a change another PC made since is shown, and stored over only when the
    // user says so), then closes.
    void OkButtonClick();

    static constexpr int kSealPixels = 600;

protected:
    void FormShow() override;
    bool MayAbandon() override;

private:
    AgencyDetails Typed() const;
    void ShowSeal();

    AgencyRecord m_record; // as read when the window opened (its version is the one stored over)
    QByteArray m_seal;
};

} // namespace tev
