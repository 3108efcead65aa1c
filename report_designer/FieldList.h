#pragma once
// The designer's list of what a template may print: every field of the report's data sets,
// every variable the report and the program answer, what the engine prints itself, and every
// name the template already uses, each with its Chinese caption ("客户名称 [ADOQuery1.BillUser]").

#include "report_engine/Report.h"
#include "report_engine/ReportTemplate.h"

#include <QList>
#include <QString>

namespace tev {

struct FieldEntry {
    QString group;      // "数据集 ADOQuery1", "变量", "打印信息"
    QString text;       // the caption and the expression: "客户名称 [ADOQuery1.BillUser]"
    QString expression; // what goes into a text: "[ADOQuery1.BillUser]"

    bool operator==(const FieldEntry&) const = default;
};

// The entries in the order the designer shows them: the main data set's fields (written
// without the set's name), the other data sets' fields, the variables, the engine's own; each
// name once. source may be null (the template's own names are listed then).
QList<FieldEntry> TemplateFields(const Report* source, const ReportTemplate& report);

} // namespace tev
