#pragma once
// "数据检查": the whole check of the database with the progress window, what it found listed
// by area, and "修复", which first writes a backup of the data as it is, then mends what can be
// mended and lists what it changed.

#include "domain/DataCheck.h"
#include "ui/Form.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tev {

class TFormDataCheck : public TForm {
    Q_OBJECT
public:
    explicit TFormDataCheck(QWidget* parent = nullptr);

    // Runs the check with the progress window, then shows what it found. False when the check
    // itself failed (said in a message).
    bool CheckAndShow();

    QLabel* LabelSummary;
    QTableWidget* ListFindings; // 项目, 情况
    QPushButton* ButtonRepair;  // 修复
    QPushButton* ButtonCheck;   // 重新检查
    QPushButton* ButtonClose;   // 关闭

    DataCheckReport Report;

private:
    bool RunCheck();
    void Fill();
    void ButtonRepairClick();
};

} // namespace tev
