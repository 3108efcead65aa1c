/*
 * Builds the report designer's field list for a template. It collects every column of the report's
 * main and named data sets, the names the template's text objects already print, the variables,
 * and five engine words. Collector keeps only the first entry for an expression, ignoring letter
 * case, and returns entries grouped in the order their groups first appeared. Without a report,
 * the shared variable names stand in for the report's own variables.
 */
#include "report_designer/FieldList.h"

#include "report_engine/ReportCaptions.h"
#include "report_engine/ReportExpression.h"

using namespace Qt::StringLiterals;

namespace tev {

namespace {

const QString kMainGroup = u"主数据集"_s;
const QString kVariableGroup = u"变量"_s;
const QString kEngineGroup = u"打印信息"_s;

class Collector {
public:
    // A field of a data set; dataSet empty: of the main data set, written without its name.
    void Field(const QString& dataSet, const QString& field) {
        // Each named set gets its own group, 数据集 followed by the name. For example, column Amount
        // of set Items becomes [Items.Amount], and of the main set becomes [Amount].
        const QString group = dataSet.isEmpty() ? kMainGroup : u"数据集 "_s + dataSet;
        const QString expression =
            dataSet.isEmpty() ? u"[%1]"_s.arg(field) : u"[%1.%2]"_s.arg(dataSet, field);
        Add(group, FieldCaption(dataSet, field), expression);
    }
    void Variable(const QString& name) { Add(kVariableGroup, FieldCaption({}, name), u"[%1]"_s.arg(name)); }
    void Engine(const QString& word) { Add(kEngineGroup, FieldCaption({}, word), u"[%1]"_s.arg(word)); }

    // Grouped in the order the groups first came, each group in the order its names came.
    QList<FieldEntry> Entries() const {
        QList<FieldEntry> out;
        // Each group scans every entry, so within a group the entries keep the order they were
        // added.
        for (const QString& group : m_groups)
            for (const FieldEntry& e : m_entries)
                if (e.group == group) out << e;
        return out;
    }

private:
    void Add(const QString& group, const QString& caption, const QString& expression) {
        // The duplicate check ignores case, so [amount] after [Amount] is dropped. Because fields
        // come first, a main-set column also wins over a variable of the same name.
        for (const FieldEntry& e : m_entries)
            if (e.expression.compare(expression, Qt::CaseInsensitive) == 0) return;
        if (!m_groups.contains(group)) m_groups << group;
        m_entries << FieldEntry{group, CaptionedExpression(caption, expression), expression};
    }

    QStringList m_groups;
    QList<FieldEntry> m_entries;
};

} // namespace

QList<FieldEntry> TemplateFields(const Report* source, const ReportTemplate& report) {
    Collector list;
    QStringList variables;
    if (source) {
        variables = source->VariableNames();
        if (const ReportDataSet* main = source->MainDataSet())
            for (const QString& column : main->Columns())
                list.Field({}, column);
        for (const QString& set : source->DataSetNames())
            if (const ReportDataSet* data = source->DataSet(set))
                for (const QString& column : data->Columns())
                    list.Field(set, column);
    } else {
        variables = SharedVariableNames();
    }
    // What the template already prints, whether or not the report holds it now.
    for (const ReportBand& band : report.bands)
        for (const ReportObject& o : band.objects) {
            QList<TextPiece> pieces;
            QString error;
            // Only text objects that parse are read. A text with a parse error adds nothing, and
            // its error is not reported.
            if (o.kind != ObjectKind::Text || !ParseReportText(o.text, &pieces, &error)) continue;
            for (const TextPiece& p : pieces) {
                if (!p.isExpression || p.expression.kind != ReportExpression::Kind::Name) continue;
                const ReportExpression& e = p.expression;
                // A name counts as a variable only when it has no data set and either the report
                // has it or its caption kind is Variable. Any other printed [X] goes to the main
                // data set's group.
                const bool variable =
                    e.dataSet.isEmpty() && (variables.contains(e.field, Qt::CaseInsensitive) ||
                                            CaptionKindOf(e.field) == CaptionKind::Variable);
                if (variable) {
                    // Variables found in the template join the list once in any letter case, so
                    // they are added after all the fields.
                    if (!variables.contains(e.field, Qt::CaseInsensitive)) variables << e.field;
                } else {
                    list.Field(e.dataSet, e.field);
                }
            }
        }
    for (const QString& name : variables)
        list.Variable(name);
    // The engine words always come last, each written in brackets like a field.
    for (const QString& word : {u"DATE"_s, u"PAGE#"_s, u"TOTALPAGES"_s, u"LINE#"_s, u"COUNT"_s})
        list.Engine(word);
    return list.Entries();
}

} // namespace tev
