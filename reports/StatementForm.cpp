/*
 * Builds and drives the dialog that asks for the period of customer statements. It holds a
 * description, two date editors, two output choices and OK/Cancel. ForCustomer or ForAll is called
 * before showing; each sets the title, the description and m_forAll, shows or hides the output
 * choices and relabels OK through SayOkButton. FormShow resets both dates to the month of the
 * working date at every showing. OkClick accepts only when the first date is not after the last,
 * and the caller then reads ChosenPeriod and PrintAsOneJob.
 */
#include "reports/StatementForm.h"

#include "ui/Shell.h"
#include "ui/Ui.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

TFormStatement::TFormStatement(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormStatement"_s);
    // CustomizeWindowHint drops the default decorations, so only the title and the close button
    // are shown.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(460);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(12);
    WhatLabel = new QLabel(this);
    WhatLabel->setObjectName(u"WhatLabel"_s);
    WhatLabel->setWordWrap(true);
    layout->addWidget(WhatLabel);

    auto* dates = new QGridLayout;
    DateFrom = new QDateEdit(this);
    DateFrom->setObjectName(u"DateFrom"_s);
    DateTo = new QDateEdit(this);
    DateTo->setObjectName(u"DateTo"_s);
    for (QDateEdit* d : {DateFrom, DateTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-M-d"_s);
        d->setMinimumWidth(130);
    }
    // The &F mnemonic makes Alt+F focus the label's buddy, DateFrom.
    auto* fromLabel = new QLabel(u"对账期间(&F)"_s, this);
    fromLabel->setBuddy(DateFrom);
    dates->addWidget(fromLabel, 0, 0);
    dates->addWidget(DateFrom, 0, 1);
    dates->addWidget(new QLabel(u"至"_s, this), 0, 2);
    dates->addWidget(DateTo, 0, 3);
    dates->setColumnStretch(4, 1);
    layout->addLayout(dates);

    AsFiles = new QRadioButton(u"每个客户一个PDF文件，保存到文件夹(&D)"_s, this);
    AsFiles->setObjectName(u"AsFiles"_s);
    AsPrintJob = new QRadioButton(u"全部送往打印机，作为一个打印任务(&J)"_s, this);
    AsPrintJob->setObjectName(u"AsPrintJob"_s);
    // Files is the default. The two radio buttons share a parent, so Qt makes them exclusive and
    // checking one unchecks the other.
    AsFiles->setChecked(true);
    auto* outputs = new QVBoxLayout;
    outputs->setSpacing(6);
    outputs->addWidget(AsFiles);
    outputs->addWidget(AsPrintJob);
    layout->addLayout(outputs);
    // Only AsPrintJob is connected: any change between the two choices toggles AsPrintJob too, so
    // this one signal keeps OK's caption in step.
    connect(AsPrintJob, &QRadioButton::toggled, this, [this] { SayOkButton(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = new QPushButton(this);
    OkButton->setObjectName(u"OkButton"_s);
    // OK is the default button, so Enter closes the dialog through OkClick and its date check.
    // Cancel is kept from becoming auto-default.
    OkButton->setDefault(true);
    CancelButton = new QPushButton(u"取消"_s, this);
    CancelButton->setObjectName(u"CancelButton"_s);
    CancelButton->setAutoDefault(false);
    for (QPushButton* b : {OkButton, CancelButton}) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, &TFormStatement::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &TForm::Cancel);
}

void TFormStatement::ForCustomer(const QString& name) {
    setWindowTitle(u"客户对账单 - %1"_s.arg(name));
    WhatLabel->setText(
        u"打印“%1”在所选期间的对账单：期初余额、每张单据及余额、期末余额与账龄，附回执。"_s.arg(name));
    m_forAll = false;
    // A single customer's statement is only previewed, so the output choices are hidden. A checked
    // AsPrintJob left from an earlier ForAll stays checked but is ignored, because m_forAll is
    // false.
    AsFiles->hide();
    AsPrintJob->hide();
    SayOkButton();
}

void TFormStatement::ForAll(const Viewer& viewer) {
    setWindowTitle(u"批量对账单"_s);
    // Adds "您名下" for a viewer who sees only his own customers; otherwise the placeholder takes an
    // empty string.
    WhatLabel->setText(u"为%1期末欠款不为零的每个客户生成一份对账单。"_s.arg(
        SeesOnlyHisOwn(viewer) ? u"您名下"_s : QString()));
    m_forAll = true;
    AsFiles->show();
    AsPrintJob->show();
    SayOkButton();
}

void TFormStatement::SayOkButton() {
    if (!m_forAll)
        OkButton->setText(u"预览(&P)"_s);
    else
        OkButton->setText(AsPrintJob->isChecked() ? u"打印(&P)…"_s : u"选择文件夹(&S)…"_s);
}

bool TFormStatement::PrintAsOneJob() const {
    // True only in the every-customer mode, so a hidden AsPrintJob left checked does not count
    // after ForCustomer.
    return m_forAll && AsPrintJob->isChecked();
}

void TFormStatement::FormShow() {
    const Period month = MonthOf(TheShell().WorkingDate());
    // Overwrites whatever was chosen at the previous showing.
    DateFrom->setDate(month.first);
    DateTo->setDate(month.last);
    FocusControl(DateFrom);
}

Period TFormStatement::ChosenPeriod() const {
    return {DateFrom->date(), DateTo->date()};
}

void TFormStatement::OkClick() {
    // Equal dates pass, so a one-day period is allowed. On a reversed range the dialog stays open
    // with focus back on the start date.
    if (DateFrom->date() > DateTo->date()) {
        TheUi().Message(this, u"开始日期不能晚于结束日期"_s);
        FocusControl(DateFrom);
        return;
    }
    accept();
}

} // namespace tev
