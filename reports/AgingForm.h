#pragma once
// "账龄分析": aged receivables (应收账款账龄) and payables (应付账款账龄) at the working date, a line
// per customer with a balance, in the bands of days the user sets (kept in the settings file),
// the total and the oldest open debt; sorted by the total or by the oldest band, with the total
// of every column under the list. Printed and saved as PDF through the report engine (template
// Aging.frf), exported like the lists; a double click opens the customer. From here the
// statements of every customer with a balance are written as PDF files, one per customer.

#include "domain/Aging.h"
#include "report_engine/Report.h"
#include "report_engine/ReportData.h"
#include "ui/Form.h"

#include <QDate>
#include <QList>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tev {

class TDataGrid;

class TFormAging : public TForm {
    Q_OBJECT
public:
    explicit TFormAging(QWidget* parent = nullptr);

    // The report the next showing starts with.
    AgingSide StartSide = AgingSide::Receivable;

    QComboBox* SideBox; // 应收账款账龄, 应付账款账龄
    QComboBox* SortBox; // 按合计金额排序, 按最长账龄排序
    std::array<QSpinBox*, kAgingBands - 1> LimitBoxes;
    QPushButton* RefreshButton; // 刷新: the limits typed are kept and the figures read again
    QLabel* CoverageLabel;      // the date, the salesman and the rule
    TDataGrid* Grid;
    QLabel* CountLabel;
    QPushButton* StatementsButton; // 批量对账单…
    QPushButton* PrintButton;      // 打印
    QPushButton* ExportButton;     // 导出Excel
    QPushButton* CloseButton;      // 关闭

    // Reads the figures of every customer with the progress window up and shows the side asked.
    void Refresh();
    // Shows the figures read last for the side and the order the boxes hold.
    void ShowLines();
    // The lines through the report engine's preview (template Aging.frf).
    void Print();
    // The statements of every customer with a balance, one PDF file each, into a folder chosen.
    void WriteStatements();
    // Opens the customer of a row of the list.
    void OpenCustomer(int row);

    const QList<AgingLine>& Shown() const { return m_shown; }
    Report AgingReport;

protected:
    void FormShow() override;

private:
    AgingSide Side() const;
    AgingLimits LimitsTyped() const;
    void SetColumns();

    AgingLimits m_limits;
    QDate m_at;
    QList<AgingLine> m_lines; // both sides
    QList<AgingLine> m_shown; // the side and order shown
    ReportTable m_print;      // what the printout prints: the lines shown
};

} // namespace tev
