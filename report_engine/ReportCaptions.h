#pragma once
// What each field and variable a template may print means, in the words of the printouts:
// the one table the designer lists them from ("客户名称 [ADOQuery1.BillUser]").

#include <QString>

#include <optional>

namespace tev {

// The caption of a field of a data set (dataSet empty: of the main data set, or a variable),
// looked up as "DataSet.Field" first, then by the field alone, without regard to case; empty
// when the table has none.
QString FieldCaption(const QString& dataSet, const QString& field);

// What a name of the table is: a field of a data set, a variable a report answers, or what the
// engine prints itself ([DATE], [PAGE#], …).
enum class CaptionKind { Field, Variable, Engine };
// Nothing for a name the table does not hold.
std::optional<CaptionKind> CaptionKindOf(const QString& name);

// The line the designer shows for an expression: "客户名称 [ADOQuery1.BillUser]", or the
// expression alone when it has no caption.
QString CaptionedExpression(const QString& caption, const QString& expression);

} // namespace tev
