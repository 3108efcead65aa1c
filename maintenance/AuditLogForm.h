#pragma once
// "操作日志": the log of changes to the books, newest first, looked through by period, user,
// kind and text, and exported like the lists. Opened with a record (ShowRecord) it is that
// record's own history ("修改记录"), from its editor. The log is only read here.

#include "domain/AuditLog.h"
#include "report_engine/Report.h"
#include "ui/Form.h"
#include "ui/ReportSupport.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tev {

class TDataGrid;

class TFormAuditLog : public TForm {
    Q_OBJECT
public:
    explicit TFormAuditLog(QWidget* parent = nullptr);

    // The next showing lists the whole log (the search the window holds).
    void ShowAll();
    // The next showing lists one record's history: its kind, key and how its editor names it.
    void ShowRecord(AuditKind kind, qint64 key, const QString& caption);

    QDateEdit* DateFrom;
    QDateEdit* DateTo;
    QComboBox* UserBox; // "全部" first
    QComboBox* KindBox; // "全部" first
    QLineEdit* TextEdit;
    QPushButton* SearchButton; // 查询
    TDataGrid* Grid;
    QLabel* CountLabel;
    QPushButton* PrintButton;  // 打印
    QPushButton* ExportButton; // 导出Excel
    QPushButton* CloseButton;  // 关闭

    // Runs the search the fields hold and shows what it found.
    void Search();
    // The rows shown, through the report engine's preview (template AuditLog.frf).
    void Print();

    Report LogReport;

protected:
    void FormShow() override;

private:
    QWidget* m_filters = nullptr;
    AuditKind m_kind = AuditKind::Bill;
    qint64 m_key = 0; // 0: the whole log
    ResultSet m_rows; // what the list shows, which the printout prints
    ResultSetData m_printData{&m_rows};
    QString m_conditions; // the search in words, printed under the title
};

} // namespace tev
