#pragma once
// The automatic backups a restore may start from, newest first with their date, time and size
// ("2026-12-13 15:45  12.3 MB"); "其他文件…" leads to the file dialog instead. Its caller sets
// Files; after OK, Chosen is the backup picked, or empty when another file is wanted.

#include "domain/AutoBackups.h"
#include "ui/Form.h"

class QListWidget;
class QPushButton;

namespace tev {

class TFormAutoBackups : public TForm {
    Q_OBJECT
public:
    explicit TFormAutoBackups(QWidget* parent = nullptr);

    QList<AutoBackupFile> Files;
    QString Chosen;

    QListWidget* BackupList;
    QPushButton* BitBtnOk;
    QPushButton* BitBtnOther; // 其他文件…
    QPushButton* BitBtnCancel;

protected:
    void FormShow() override;

private:
    void OkClick();
    void OtherClick();
};

} // namespace tev
