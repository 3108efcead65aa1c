/*
 * Holds the table of captions the designer shows beside each name a template may print, built once
 * into a hash keyed by the lower-cased name. Each entry also records what kind of name it is: a
 * data-set field, a variable a report answers, or something the engine prints itself. FieldCaption
 * looks a field up first qualified by its data set and then alone, CaptionKindOf reports an
 * entry's kind, and CaptionedExpression joins a caption to its expression for display. Lookups
 * ignore case because every key and every query is lower-cased.
 */
#include "report_engine/ReportCaptions.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// One table entry: the text shown to the user and its kind, which defaults to Field like the rows
// of the table.
struct Caption {
    QString text;
    CaptionKind kind = CaptionKind::Field;
};

// Built on the first call by a static initializer, which C++ runs once even with several threads;
// afterwards the hash is only read.
const QHash<QString, Caption>& Captions() {
    static const QHash<QString, Caption> captions = [] {
        // The raw rows use UTF-16 literals; a row that leaves out its kind is a field.
        static const struct {
            const char16_t* name;
            const char16_t* caption;
            CaptionKind kind = CaptionKind::Field;
        } table[] = {
            // A bill (开单) and the lists of bills.
            {u"BillIndex", u"开单序号"},
            {u"BillKind", u"单据类型"},
            {u"BillSerial", u"单据编号"},
            {u"BillUser", u"客户名称"},
            {u"BillSum", u"单据金额"},
            {u"BillGet", u"已收付金额"},
            {u"BillOwe", u"未收付金额"},
            {u"BillCreateTime", u"开单日期"},
            {u"BillRecordTime", u"录入日期"},
            {u"BillReason", u"业务种类"},
            {u"BillState", u"业务进度"},
            {u"BillRemark", u"备注"},
            {u"BillMan", u"经手人"},
            {u"ADOQueryBigFont.BigFontValue", u"金额大写（方格）"},
            {u"BigFontValue", u"金额大写（方格）"},
            // A voucher (凭证) and the lists of vouchers.
            {u"MoneyIndex", u"凭证序号"},
            {u"MoneyAccount", u"帐户编号"},
            {u"MoneyBill", u"关联开单"},
            {u"MoneyCreateTime", u"收付日期"},
            {u"MoneyRecordTime", u"录入日期"},
            {u"MoneyUser", u"客户名称"},
            {u"MoneyReason", u"收支项目"},
            {u"MoneyIn", u"收入金额"},
            {u"MoneyOut", u"支出金额"},
            {u"MoneySum", u"收支合计"},
            {u"MoneyType", u"款项类别"},
            {u"MoneyToken", u"款项凭证"},
            {u"MoneyRemark", u"备注"},
            {u"MoneySerial", u"凭证编号"},
            {u"MoneyMan", u"经手人"},
            {u"MSum", u"金额（小写）"},
            {u"MoneyKindText", u"收支类型"},
            {u"MoneyCN", u"金额大写（方格）", CaptionKind::Variable},
            {u"AccountName", u"帐户名称"},
            {u"AccountBase", u"起初金额"},
            // A customer.
            {u"CustomerName", u"客户名称"},
            {u"CustomerContact", u"联系人"},
            {u"CustomerPhone", u"电话"},
            {u"CustomerHandPhone", u"手机"},
            {u"CustomerFax", u"传真"},
            {u"CustomerEMail", u"电子邮件"},
            {u"CustomerWebsite", u"网址"},
            {u"CustomerAddress", u"地址"},
            {u"CustomerRemark", u"备注"},
            {u"CustomerOwe", u"期初欠款"},
            {u"CustomerMan", u"业务员"},
            // The monthly reports: their columns, heading and title.
            {u"ReportIndex", u"行序号"},
            {u"ReportEnable", u"是否打印"},
            {u"ReportGrid1", u"报表第1列"},
            {u"ReportGrid2", u"报表第2列"},
            {u"ReportGrid3", u"报表第3列"},
            {u"ReportGrid4", u"报表第4列"},
            {u"ReportGrid5", u"报表第5列"},
            {u"ReportGrid6", u"报表第6列"},
            {u"ReportGrid7", u"报表第7列"},
            {u"ReportGrid8", u"报表第8列"},
            {u"ReportGrid9", u"报表第9列"},
            {u"ADOQueryTemp.ListValue", u"报表期间"},
            {u"ADOQueryTemp2.ListValue", u"报表标题"},
            {u"ListValue", u"报表标题行"},
            {u"ListIndex", u"标题行序号"},
            {u"MonthConditions", u"报表范围", CaptionKind::Variable},
            {u"ListConditions", u"查询条件", CaptionKind::Variable},
            // The log of changes.
            {u"LogTime", u"时间"},
            {u"LogUser", u"用户"},
            {u"LogMachine", u"电脑"},
            {u"LogKind", u"类别"},
            {u"LogAction", u"操作"},
            {u"LogKey", u"记录序号"},
            {u"LogName", u"编号或名称"},
            {u"LogChanges", u"修改内容"},
            {u"LogConditions", u"查询条件", CaptionKind::Variable},
            // The aged receivables and payables.
            {u"AgingBand1", u"账龄区间1金额"},
            {u"AgingBand2", u"账龄区间2金额"},
            {u"AgingBand3", u"账龄区间3金额"},
            {u"AgingBand4", u"账龄区间4金额"},
            {u"AgingUnallocated", u"未分配金额"},
            {u"AgingTotal", u"合计金额"},
            {u"AgingOldest", u"最早未付日期"},
            {u"AgingTitle", u"报表标题", CaptionKind::Variable},
            {u"AgingCoverage", u"截止日及业务员", CaptionKind::Variable},
            {u"AgingRule", u"账龄规则", CaptionKind::Variable},
            {u"AgingSplit", u"应收应付的划分", CaptionKind::Variable},
            {u"AgingCaption1", u"账龄区间1名称", CaptionKind::Variable},
            {u"AgingCaption2", u"账龄区间2名称", CaptionKind::Variable},
            {u"AgingCaption3", u"账龄区间3名称", CaptionKind::Variable},
            {u"AgingCaption4", u"账龄区间4名称", CaptionKind::Variable},
            // The customer statements.
            {u"LineDate", u"日期"},
            {u"LineKind", u"单据类型"},
            {u"LineSerial", u"单据编号"},
            {u"LineSummary", u"摘要"},
            {u"LineIncrease", u"增加欠款"},
            {u"LineDecrease", u"减少欠款"},
            {u"LineBalance", u"余额"},
            {u"StatementCustomer", u"客户名称", CaptionKind::Variable},
            {u"StatementContact", u"联系人", CaptionKind::Variable},
            {u"StatementPhone", u"客户电话", CaptionKind::Variable},
            {u"StatementAddress", u"客户地址", CaptionKind::Variable},
            {u"StatementPeriod", u"对账期间", CaptionKind::Variable},
            {u"StatementOpening", u"期初余额", CaptionKind::Variable},
            {u"StatementIncreases", u"本期增加合计", CaptionKind::Variable},
            {u"StatementDecreases", u"本期减少合计", CaptionKind::Variable},
            {u"StatementClosing", u"期末余额", CaptionKind::Variable},
            {u"StatementWords", u"期末余额（含大写）", CaptionKind::Variable},
            {u"StatementAgingTitle", u"期末账龄标题", CaptionKind::Variable},
            {u"StatementBand1", u"期末账龄区间1金额", CaptionKind::Variable},
            {u"StatementBand2", u"期末账龄区间2金额", CaptionKind::Variable},
            {u"StatementBand3", u"期末账龄区间3金额", CaptionKind::Variable},
            {u"StatementBand4", u"期末账龄区间4金额", CaptionKind::Variable},
            {u"StatementUnallocated", u"期末未分配金额", CaptionKind::Variable},
            {u"StatementAgingTotal", u"期末账龄合计", CaptionKind::Variable},
            // Every printout: the document's amount in words and the agency's details.
            {u"AmountInWords", u"金额大写", CaptionKind::Variable},
            {u"AgencyName", u"单位名称", CaptionKind::Variable},
            {u"AgencyAddress", u"单位地址", CaptionKind::Variable},
            {u"AgencyPhone", u"单位电话", CaptionKind::Variable},
            {u"AgencyBank", u"开户银行", CaptionKind::Variable},
            {u"AgencyAccount", u"银行帐号", CaptionKind::Variable},
            {u"AgencyHeading", u"单位名称及电话", CaptionKind::Variable},
            {u"AgencySeal", u"单位印章图片", CaptionKind::Variable},
            // What the engine itself prints.
            {u"DATE", u"打印日期", CaptionKind::Engine},
            {u"PAGE#", u"页码", CaptionKind::Engine},
            {u"TOTALPAGES", u"总页数", CaptionKind::Engine},
            {u"LINE#", u"行号", CaptionKind::Engine},
            {u"COUNT", u"行数", CaptionKind::Engine},
        };
        // Keys are lower-cased here and every query is lower-cased too, so "BillSum", "billsum"
        // and "BILLSUM" find the same entry; if a name appeared twice, insert would keep the later
        // row.
        QHash<QString, Caption> out;
        // fromUtf16 turns each literal into a QString; the row's kind is carried over unchanged.
        for (const auto& row : table)
            out.insert(QString::fromUtf16(row.name).toLower(), {QString::fromUtf16(row.caption), row.kind});
        return out;
    }();
    return captions;
}

} // namespace

// A qualified entry wins over the plain one: for data set "ADOQueryTemp" and field "ListValue" the
// key "adoquerytemp.listvalue" is found, while any other data set falls back to the key
// "listvalue" and its different caption.
QString FieldCaption(const QString& dataSet, const QString& field) {
    const QHash<QString, Caption>& captions = Captions();
    // An empty data set skips the qualified lookup, so a key such as ".billsum" is never tried.
    if (!dataSet.isEmpty()) {
        const auto qualified = captions.constFind((dataSet + u'.' + field).toLower());
        if (qualified != captions.constEnd()) return qualified->text;
    }
    // value() on a missing key gives a default Caption, whose text is empty, so unknown fields get
    // an empty caption rather than an error.
    return captions.value(field.toLower()).text;
}

// Looks the name up exactly as given, without splitting off a data-set prefix: "DATE" gives
// Engine, "MoneyCN" gives Variable, and "ADOQuery1.BillSum" gives nothing because only the bare
// "BillSum" is in the table.
std::optional<CaptionKind> CaptionKindOf(const QString& name) {
    const auto found = Captions().constFind(name.toLower());
    if (found == Captions().constEnd()) return std::nullopt;
    return found->kind;
}

// A single space separates caption and expression; an empty caption returns the expression
// unchanged, so names without a caption are shown as written.
QString CaptionedExpression(const QString& caption, const QString& expression) {
    return caption.isEmpty() ? expression : caption + u' ' + expression;
}

} // namespace tev
