/*
 * Runs FullDataCheck under the progress window, keeps its result in Report, and lists findings and
 * notes in a two-column table under a summary line. CheckAndShow runs the first check before the
 * window opens; 重新检查 and a finished repair run it again and refill the table. Repair is offered
 * only when the report has repairable findings and no damaged pages. It asks first, writes a
 * backup of the totals as found, then runs RepairData and lists the changes.
 */
#include "maintenance/DataCheckForm.h"

#include "maintenance/AutoBackupRun.h"
#include "reports/ProgressForm.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Ui.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

TFormDataCheck::TFormDataCheck(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormDataCheck"_s);
    setWindowTitle(u"数据检查"_s);
    // Resizable and maximisable, to read a long list of findings.
    MakeResizable({480, 300}, {720, 420});

    auto* layout = new QVBoxLayout(this);
    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(u"LabelSummary"_s);
    LabelSummary->setWordWrap(true);
    layout->addWidget(LabelSummary);

    ListFindings = new QTableWidget(0, 2, this);
    ListFindings->setObjectName(u"ListFindings"_s);
    ListFindings->setHorizontalHeaderLabels({u"项目"_s, u"情况"_s});
    ListFindings->verticalHeader()->hide();
    ListFindings->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ListFindings->horizontalHeader()->setStretchLastSection(true);
    ListFindings->setWordWrap(true);
    ListFindings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListFindings->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(ListFindings);
    // A long line wraps to the width the column has on screen, whatever the window's size.
    connect(ListFindings->horizontalHeader(), &QHeaderView::sectionResized, ListFindings,
            [this] { ListFindings->resizeRowsToContents(); });

    auto* buttons = new QHBoxLayout;
    ButtonCheck = new QPushButton(u"重新检查"_s, this);
    ButtonCheck->setObjectName(u"ButtonCheck"_s);
    buttons->addWidget(ButtonCheck);
    buttons->addStretch();
    ButtonRepair = new QPushButton(u"修复"_s, this);
    ButtonRepair->setObjectName(u"ButtonRepair"_s);
    buttons->addWidget(ButtonRepair);
    ButtonClose = new QPushButton(u"关闭"_s, this);
    ButtonClose->setObjectName(u"ButtonClose"_s);
    ButtonClose->setDefault(true);
    buttons->addWidget(ButtonClose);
    layout->addLayout(buttons);

    connect(ButtonCheck, &QPushButton::clicked, this, [this] {
        if (RunCheck()) Fill();
    });
    connect(ButtonRepair, &QPushButton::clicked, this, &TFormDataCheck::ButtonRepairClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFormDataCheck::RunCheck() {
    Result<DataCheckReport> checked;
    {
        // The braces end the progress scope before the outcome is looked at.
        ProgressScope progress(FormProgress, u"正在检查数据，请稍候……"_s);
        checked = FullDataCheck(Db(), [&progress](int percent) { progress.Step(percent); });
    }
    if (!checked) {
        // From CheckAndShow the form is not shown yet, so a failure message goes to its parent
        // widget instead.
        ShowOutcome(isVisible() ? static_cast<QWidget*>(this) : parentWidget(), checked);
        return false;
    }
    // Report is replaced only on success; a failed re-check leaves the earlier report and table as
    // they were.
    Report = checked.value;
    return true;
}

bool TFormDataCheck::CheckAndShow() {
    if (!RunCheck()) return false;
    Fill();
    // Filled before the modal showing, so the window opens with the findings already listed.
    TheUi().ShowModal(this);
    return true;
}

void TFormDataCheck::Fill() {
    // Emptied first, so a re-check replaces the rows rather than adding to them.
    ListFindings->setRowCount(0);
    const auto add = [this](const QString& area, const QString& text) {
        const int row = ListFindings->rowCount();
        ListFindings->insertRow(row);
        ListFindings->setItem(row, 0, new QTableWidgetItem(area));
        auto* item = new QTableWidgetItem(text);
        item->setToolTip(text);
        ListFindings->setItem(row, 1, item);
    };
    int repairable = 0;
    for (const DataFinding& f : Report.findings) {
        add(DataAreaText(f.area), f.text);
        // Counted for the summary, e.g. 5 findings of which 2 are repairable read "发现 5 个问题，其中 2
        // 个可以修复".
        if (f.repairable) ++repairable;
    }
    // Notes follow the findings under 说明 and do not count among the problems.
    for (const QString& note : Report.notes)
        add(u"说明"_s, note);
    ListFindings->resizeRowsToContents();
    if (Report.Sound())
        LabelSummary->setText(u"检查完成，未发现问题。"_s);
    else if (Report.PagesDamaged())
        LabelSummary->setText(
            u"检查完成，发现 %1 个问题。数据文件已损坏，请在“数据维护”页用“恢复数据”从备份恢复。"_s.arg(
                Report.findings.size()));
    else
        LabelSummary->setText(u"检查完成，发现 %1 个问题，其中 %2 个可以修复。修复前会先自动备份当前数据。"_s
                                  .arg(Report.findings.size())
                                  .arg(repairable));
    // Damaged pages turn repair off even when some findings are repairable, matching the summary's
    // advice to restore from a backup.
    ButtonRepair->setEnabled(Report.Repairable() && !Report.PagesDamaged());
    FocusControl(ButtonRepair->isEnabled() ? static_cast<QWidget*>(ButtonRepair) : ButtonClose);
}

void TFormDataCheck::ButtonRepairClick() {
    if (!TheUi().AskYesNo(
            this,
            u"修复将先备份当前数据，然后重建缺少的数据表、索引和触发器，按凭证重新计算全部合计，"
            "补回保留行并更正单据编号记录。是否继续？"_s,
            u"数据修复"_s, DefaultAnswer::Yes))
        return;
    // The data as it is stays recoverable: its totals as found, since they are what is mended.
    const AutoBackupOutcome backup = RunAutoBackup(u"正在备份当前数据，请稍候……"_s, {}, true);
    // A failed backup stops the repair before RepairData runs, so the data is left as it was.
    if (!backup.ok) {
        TheUi().Message(this, u"修复前的自动备份失败，数据未修复：\n"_s + backup.reason);
        return;
    }
    // The repair works from Report as last checked, not from a fresh check.
    const Result<QStringList> repaired = RepairData(Db(), Report);
    if (!repaired) {
        ShowOutcome(this, repaired);
        return;
    }
    // Each change RepairData returns goes on its own line, after "· ".
    TheUi().Message(this,
                    u"修复完成（修复前的数据已备份到 %1）：\n"_s.arg(QDir::toNativeSeparators(backup.path)) +
                        u"· "_s + repaired.value.join(u"\n· "_s));
    // Checked again so the list shows the data after the repair. If this check fails, the report
    // from before the repair stays shown.
    if (RunCheck()) Fill();
}

} // namespace tev
