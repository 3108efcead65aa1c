#pragma once
// The period of customer statements (客户对账单): for one customer, from the customer window, the
// statement is previewed; for every customer with a balance, from the aging report, the
// statements are written as PDF files into a folder chosen next, or printed as one job. The period starts as
// the month of the working date at every showing.

#include "domain/Access.h"
#include "domain/Periods.h"
#include "ui/Form.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tev {

class TFormStatement : public TForm {
    Q_OBJECT
public:
    explicit TFormStatement(QWidget* parent = nullptr);

    // The next showing asks the period of one customer's statement.
    void ForCustomer(const QString& name);
    // The next showing asks the period of every customer's statement the viewer sees.
    void ForAll(const Viewer& viewer);

    QLabel* WhatLabel; // what is made
    QDateEdit* DateFrom;
    QDateEdit* DateTo;
    // Every customer's statements: a PDF file each into a folder, or one print job.
    QRadioButton* AsFiles;
    QRadioButton* AsPrintJob;
    QPushButton* OkButton; // 预览 / 选择文件夹…
    QPushButton* CancelButton;

    // The period chosen (both days included).
    Period ChosenPeriod() const;
    // Every customer's statements go to the printer as one job (else into PDF files).
    bool PrintAsOneJob() const;
    // Closes with OK when the period is one (the first day not after the last).
    void OkClick();

protected:
    void FormShow() override;

private:
    void SayOkButton();
    bool m_forAll = false;
};

} // namespace tev
