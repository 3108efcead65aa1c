/*
 * Connects the report engine to the rest of the program: InstallReportSeam hands the engine hooks
 * that call the installed Ui and registers the agency variables any report can print, and the
 * other functions are the steps a print goes through. A window loads a template by name from Frf/
 * with LoadReportTemplate, and PrepareAndShow stamps today's date and shows the preview. Editors
 * of stored documents go through PrintStoredDocument first. MonthReportObject binds its three
 * queries to frReport1 once, in its constructor, so later reports only need the queries filled.
 */
#include "ui/ReportSupport.h"

#include "domain/Agency.h"
#include "report_designer/ReportHooks.h"
#include "report_designer/ReportPreview.h"
#include "ui/Globals.h"
#include "ui/Ui.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tev {

void InstallReportSeam() {
    ReportHooks hooks;
    // Each hook looks up TheUi() when it is called, not when it is installed, so a Ui installed
    // later, such as a test's scripted one, answers the engine's dialogs too.
    hooks.message = [](QWidget* parent, const QString& text) { TheUi().Message(parent, text); };
    hooks.askYesNo = [](QWidget* parent, const QString& text, const QString& caption) {
        return TheUi().AskYesNo(parent, text, caption);
    };
    hooks.chooseOpenFile = [](QWidget* parent, const QString& caption, const QString& start,
                              const QString& filter) {
        return TheUi().ChooseOpenFile(parent, caption, start, filter);
    };
    hooks.chooseSaveFile = [](QWidget* parent, const QString& caption, const QString& start,
                              const QString& filter) {
        return TheUi().ChooseSaveFile(parent, caption, start, filter);
    };
    hooks.showModal = [](QDialog* window) { return TheUi().ShowModal(window); };
    hooks.today = [] { return TheUi().Today(); };
    InstallReportHooks(hooks);
    InstallAgencyVariables();
}

void InstallAgencyVariables() {
    // Read as each report is prepared (the engine asks once per name), so a change made on
    // another PC prints at once. A failed read prints the details empty; printing goes on.
    SetSharedVariables(AgencyVariableNames(), [](const QString& name, QVariant& value) {
        // Names outside the agency list leave value untouched and cost no database read.
        if (!AgencyVariableNames().contains(name, Qt::CaseInsensitive)) return;
        // Loaded on every call, so each agency name the engine asks for reads the database once.
        const Result<AgencyRecord> agency = LoadAgency(Db());
        value = AgencyVariable(agency ? agency.value.details : AgencyDetails(), name);
    });
}

bool ChoosePrinter(QWidget* parent, QPrinter* printer) {
    return TheReportHooks().printDialog(parent, printer);
}

MonthReportObject::MonthReportObject() {
    // The data sets point at this object's own queries, which is why copying is deleted: a copy
    // would still read the original's queries.
    frReport1.SetMainDataSet(&m_rows, ADOQueryBig.Name());
    frReport1.SetDataSet(ADOQueryTemp.Name(), &m_period);
    frReport1.SetDataSet(ADOQueryTemp2.Name(), &m_title);
    // Always answered, so that a template naming it prepares before the first report too.
    frReport1.SetVariableCallback([this](const QString& name, QVariant& value) {
        if (name.compare(u"MonthConditions"_s, Qt::CaseInsensitive) == 0) value = Conditions;
    });
    frReport1.SetVariableNames({u"MonthConditions"_s});
    frReport1.SetPreviewButtons(PreviewButton::Zoom | PreviewButton::Print | PreviewButton::Find |
                                PreviewButton::Exit);
}

QString ListTemplateName(bool billList, const QString& printType) {
    const bool portrait = printType == u"纵向打印"_s;
    if (billList) return portrait ? u"BillReport.frf"_s : u"BillReport2.frf"_s;
    return portrait ? u"MoneyReport.frf"_s : u"MoneyReport2.frf"_s;
}

bool LoadReportTemplate(Report& report, const QString& name) {
    const QString path = DataDir + u"Frf/"_s + name;
    // Checked first so that the message names the full path. A file that exists but fails to load
    // reports the engine's own error instead.
    if (!QFileInfo::exists(path)) {
        TheUi().Message(nullptr, u"找不到报表模板文件：%1"_s.arg(path));
        return false;
    }
    if (!report.LoadFromFile(path)) {
        TheUi().Message(nullptr, report.LastError());
        return false;
    }
    return true;
}

bool PrintStoredDocument(QWidget* editor, bool unsavedChanges, const std::function<bool()>& store,
                         const std::function<void()>& print) {
    if (unsavedChanges &&
        TheUi().AskYesNo(editor,
                         u"单据内容已修改但尚未保存，是否先保存再打印？\n选择“否”将打印已保存的单据。"_s,
                         u"打印确认"_s)) {
        // A failed store prints nothing and returns false, so the editor stays open.
        if (!store()) return false;
        print();
        return true;
    }
    print();
    // Reached with no changes or when the user answers No: the stored version prints, and false
    // keeps the editor open.
    return false;
}

bool PrepareAndShow(Report& report, QWidget* parent) {
    // Today comes from the seam, so a scripted Ui also fixes the printed date.
    report.SetToday(TheUi().Today());
    // Showing prepares it, once: the preview's first page as soon as it is made.
    return ShowReport(report, parent);
}

} // namespace tev
