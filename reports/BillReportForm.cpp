/*
 * Searches the sales and purchase bills: the shared query dialog, given those two kinds, adds the
 * business-kind and progress boxes and lays the fields out in rows under its common ones. Each
 * showing clears the fields and fills the option and customer boxes anew, with the kind box reset
 * last. Confirming checks the amounts, turns the fields into a bill search for the current viewer
 * and shows its list on the bill report page before closing. The quick button lists the working
 * date's month instead.
 */
#include "reports/BillReportForm.h"

#include "data/Database.h"
#include "domain/Lists.h"
#include "ui/Combo.h"
#include "ui/EditorWidgets.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/Shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tev {

TFormBillReport::TFormBillReport(QWidget* parent) : TQueryForm(parent, {u"销售开单"_s, u"采购开单"_s}) {
    setObjectName(u"FormBillReport"_s);
    setWindowTitle(u"查找业务单据"_s);
    setFixedSize(500, 300);

    ComboBox2 = FieldCombo(this, u"ComboBox2"_s, false);
    ComboBox3 = FieldCombo(this, u"ComboBox3"_s, false);

    const int top = 14;
    // The same width as the common rows' fields, so both columns line up; the remark row's width
    // of kColumn2 - kLeft + width makes its field end exactly where the second column's fields
    // end.
    const int width = kColumn2 - kLeft - kLabelWidth - 16;
    PlaceCommonRows(top);
    PlaceField(u"单据编号"_s, Edit5, kLeft, top + 3 * kRowStep, width);
    PlaceField(u"客户名称"_s, ComboBox6, kColumn2, top + 3 * kRowStep, width);
    PlaceField(u"业务种类"_s, ComboBox2, kLeft, top + 4 * kRowStep, width);
    PlaceField(u"业务进度"_s, ComboBox3, kColumn2, top + 4 * kRowStep, width);
    PlaceField(u"备注信息"_s, Edit3, kLeft, top + 5 * kRowStep, kColumn2 - kLeft + width);
    PlaceQuickSearch(top + 6 * kRowStep + 8, u"当月业务单据"_s);

    SpeedButton1 = new QPushButton(u"确定"_s, this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    // In the 500 by 300 window, 396 + 88 leaves 16 pixels at the right and 244 + 28 leaves 28
    // below.
    SpeedButton1->setGeometry(300, 244, 88, 28);
    SpeedButton1->setDefault(true);
    SpeedButton2 = new QPushButton(u"取消"_s, this);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    SpeedButton2->setGeometry(396, 244, 88, 28);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFormBillReport::ActionYesExecute);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFormBillReport::ActionCancelExecute);
    connect(Button1, &QPushButton::clicked, this, &TFormBillReport::Button1Click);
}

void TFormBillReport::FormShow() {
    ResetFields();
    FillCombo(ComboBox2, OptionTexts(Db(), OptionList::Business), true);
    FillCombo(ComboBox3, OptionTexts(Db(), OptionList::Progress), true);
    FillCombo(ComboBox6, CustomerNames(Db(), CurrentViewer), true);
    ResetKinds();
}

BillQueryInput TFormBillReport::Input() const {
    BillQueryInput in;
    in.kind = ComboBox5->currentText();
    in.period = CheckBox1->isChecked();
    in.from = DateTimePicker1->date();
    in.to = DateTimePicker2->date();
    in.amounts = CheckBox2->isChecked();
    // Only the bounds are trimmed; the remark, number and salesman go as typed. The dates and
    // bounds go even when their range is unchecked, and the two flags tell whether they count.
    in.lower = Edit2->text().trimmed();
    in.upper = Edit4->text().trimmed();
    in.reason = ComboBox2->currentText();
    in.state = ComboBox3->currentText();
    in.customer = ComboBox6->currentText();
    in.remark = Edit3->text();
    in.serial = Edit5->text();
    in.salesman = Edit6->text();
    return in;
}

void TFormBillReport::ActionYesExecute() {
    if (!AmountsValid()) return;
    RunAndClose(ListRequest{ListRequest::BillSearch{Input(), CurrentViewer}}, true);
}

void TFormBillReport::ActionCancelExecute() {
    reject();
}

void TFormBillReport::Button1Click() {
    // Reads no field, the amounts included, so it runs without their check.
    RunAndClose(ListRequest{ListRequest::BillMonth{TheShell().WorkingDate()}}, true);
}

} // namespace tev
