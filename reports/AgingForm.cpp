/*
 * Shows each customer's aged balances at the working date, reads them in Refresh and redraws them
 * in ShowLines without reading again. Refresh checks the day limits typed in the spin boxes,
 * stores them when they changed, reads the figures for both sides under a progress window and then
 * calls ShowLines. ShowLines picks the side and order the two boxes hold, gives the grid those
 * lines through LineRows and sums the footers in integer units. Print copies the same lines into
 * m_print through the same LineColumns and LineValue pair the grid reads, so the printout holds
 * the list's figures.
 */
#include "reports/AgingForm.h"

#include "customers/CustomerForm.h"
#include "reports/ProgressForm.h"
#include "reports/StatementForm.h"
#include "reports/StatementPrint.h"
#include "rules/PublicFunction.h"
#include "ui/DataGrid.h"
#include "ui/Forms.h"
#include "ui/Globals.h"
#include "ui/GridExport.h"
#include "ui/Messages.h"
#include "ui/ReportSupport.h"
#include "ui/Shell.h"
#include "ui/Ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// The columns of the list and of the printout, each line's figures in yuan.
const QStringList& LineColumns() {
    // The order here is the order LineValue switches on: index 0 is the customer's index, 2 to 5
    // the four bands, 6 unallocated, 7 the total and 8 the oldest date. The grid shows no
    // CustomerIndex column, but the printout's data set carries it.
    static const QStringList columns = {u"CustomerIndex"_s,    u"CustomerName"_s, u"AgingBand1"_s,
                                        u"AgingBand2"_s,       u"AgingBand3"_s,   u"AgingBand4"_s,
                                        u"AgingUnallocated"_s, u"AgingTotal"_s,   u"AgingOldest"_s};
    return columns;
}

// Amounts are kept in units and turned into yuan only here. Columns 2 to 5 map to bands 0 to 3, so
// column 4 gives bands[2]. A column outside 0 to 8 gives an invalid QVariant.
QVariant LineValue(const AgingLine& line, int column) {
    switch (column) {
    case 0:
        return line.index;
    case 1:
        return line.name;
    case 2:
    case 3:
    case 4:
    case 5:
        return UnitsToAmount(line.aged.bands[size_t(column - 2)]);
    case 6:
        return UnitsToAmount(line.aged.unallocated);
    case 7:
        return UnitsToAmount(line.aged.total);
    case 8:
        return AgingOldestText(line);
    }
    return {};
}

// The lines shown, as the grid reads them.
class LineRows final : public RowSource {
public:
    explicit LineRows(QList<AgingLine> lines) : m_lines(std::move(lines)) {}
    int RowCount() const override { return int(m_lines.size()); }
    const QStringList& Columns() const override { return LineColumns(); }
    // A row outside the list gives an invalid QVariant rather than reading past m_lines.
    QVariant Value(int row, int column) override {
        if (row < 0 || row >= m_lines.size()) return {};
        return LineValue(m_lines[row], column);
    }

private:
    QList<AgingLine> m_lines;
};

// The viewer's own user name when the viewer sees only their own customers, otherwise an empty
// string. The coverage text gets it both on screen and in the printout.
QString SalesmanShown() {
    return SeesOnlyHisOwn(CurrentViewer) ? CurrentViewer.user : QString();
}

} // namespace

TFormAging::TFormAging(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormAging"_s);
    setWindowTitle(u"账龄分析"_s);
    MakeResizable({760, 400}, {1000, 600});

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    SideBox = new QComboBox(this);
    SideBox->setObjectName(u"SideBox"_s);
    SideBox->addItems({Text(AgingSide::Receivable), Text(AgingSide::Payable)});
    SortBox = new QComboBox(this);
    SortBox->setObjectName(u"SortBox"_s);
    SortBox->addItems({u"按合计金额排序"_s, u"按最长账龄排序"_s});
    auto* sideLabel = new QLabel(u"报表(&R)"_s, this);
    sideLabel->setBuddy(SideBox);
    top->addWidget(sideLabel);
    top->addWidget(SideBox);
    top->addSpacing(8);
    auto* sortLabel = new QLabel(u"排序(&S)"_s, this);
    sortLabel->setBuddy(SortBox);
    top->addWidget(sortLabel);
    top->addWidget(SortBox);
    top->addSpacing(16);
    auto* limitsLabel = new QLabel(u"账龄区间（天）"_s, this);
    top->addWidget(limitsLabel);
    // One box per band limit, named LimitBox1, LimitBox2 and so on. Each holds the last day of its
    // band and takes 1 to kMaxAgingDays.
    for (size_t i = 0; i < LimitBoxes.size(); ++i) {
        auto* box = new QSpinBox(this);
        box->setObjectName(u"LimitBox%1"_s.arg(i + 1));
        box->setRange(1, kMaxAgingDays);
        box->setToolTip(u"第%1个区间的最后一天"_s.arg(i + 1));
        box->setMinimumWidth(64);
        LimitBoxes[i] = box;
        top->addWidget(box);
    }
    RefreshButton = new QPushButton(u"刷新"_s, this);
    RefreshButton->setObjectName(u"RefreshButton"_s);
    RefreshButton->setToolTip(u"按所填的账龄区间重新统计（区间会保存为默认设置）"_s);
    top->addWidget(RefreshButton);
    top->addStretch(1);
    layout->addLayout(top);

    CoverageLabel = new QLabel(this);
    CoverageLabel->setObjectName(u"CoverageLabel"_s);
    CoverageLabel->setWordWrap(true);
    CoverageLabel->setStyleSheet(u"#CoverageLabel { color: #404040; }"_s);
    layout->addWidget(CoverageLabel);

    Grid = new TDataGrid(this);
    Grid->setObjectName(u"Grid"_s);
    layout->addWidget(Grid, 1);

    auto* foot = new QHBoxLayout;
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(u"CountLabel"_s);
    foot->addWidget(CountLabel, 1);
    StatementsButton = new QPushButton(u"批量对账单…"_s, this);
    StatementsButton->setObjectName(u"StatementsButton"_s);
    StatementsButton->setToolTip(u"为每个欠款不为零的客户生成对账单：每个客户一个PDF文件，或一次打印"_s);
    PrintButton = new QPushButton(u"打印"_s, this);
    PrintButton->setObjectName(u"PrintButton"_s);
    ExportButton = new QPushButton(u"导出Excel"_s, this);
    ExportButton->setObjectName(u"ExportButton"_s);
    CloseButton = new QPushButton(u"关闭"_s, this);
    CloseButton->setObjectName(u"CloseButton"_s);
    for (QPushButton* b : {StatementsButton, PrintButton, ExportButton, CloseButton}) {
        b->setAutoDefault(false);
        // Room around the words, as the other windows' buttons have.
        b->setMinimumWidth(std::max(88, b->sizeHint().width() + 20));
        foot->addWidget(b);
    }
    layout->addLayout(foot);

    connect(RefreshButton, &QPushButton::clicked, this, &TFormAging::Refresh);
    connect(SideBox, &QComboBox::currentIndexChanged, this, &TFormAging::ShowLines);
    connect(SortBox, &QComboBox::currentIndexChanged, this, &TFormAging::ShowLines);
    connect(Grid, &TDataGrid::DoubleClicked, this, &TFormAging::OpenCustomer);
    connect(StatementsButton, &QPushButton::clicked, this, &TFormAging::WriteStatements);
    connect(PrintButton, &QPushButton::clicked, this, &TFormAging::Print);
    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportGridToExcel(Grid); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    // The report asks for variables by name, and the name is lower-cased before comparing, so a
    // template may spell "AgingTitle" in any case. Answers read Side(), m_at and m_limits at the
    // moment they are asked. A name matching none of these leaves value as it came in.
    AgingReport.SetVariableCallback([this](const QString& name, QVariant& value) {
        const QString key = name.toLower();
        if (key == u"agingtitle"_s) value = Text(Side());
        if (key == u"agingcoverage"_s) value = AgingCoverage(m_at, SalesmanShown());
        if (key == u"agingrule"_s) value = AgingRuleWords();
        if (key == u"agingsplit"_s) value = AgingSplitWords(Side());
        for (int band = 0; band < kAgingBands; ++band)
            if (key == u"agingcaption%1"_s.arg(band + 1)) value = AgingBandCaption(m_limits, band);
    });
    AgingReport.SetVariableNames({u"AgingTitle"_s, u"AgingCoverage"_s, u"AgingRule"_s, u"AgingSplit"_s,
                                  u"AgingCaption1"_s, u"AgingCaption2"_s, u"AgingCaption3"_s,
                                  u"AgingCaption4"_s});
    AgingReport.SetPreviewButtons(PreviewButton::Zoom | PreviewButton::Save | PreviewButton::Print |
                                  PreviewButton::Find | PreviewButton::Exit);
}

// Limits are read from the settings file on every showing, so a change saved elsewhere shows here.
void TFormAging::FormShow() {
    m_limits = ReadAgingLimits(IniFileName);
    for (size_t i = 0; i < LimitBoxes.size(); ++i)
        LimitBoxes[i]->setValue(m_limits.days[i]);
    {
        // Blocking the signal stops ShowLines from drawing the previous showing's lines under the
        // new side; Refresh below reads fresh ones.
        const QSignalBlocker side(SideBox);
        SideBox->setCurrentIndex(StartSide == AgingSide::Payable ? 1 : 0);
    }
    m_lines.clear();
    Refresh();
    FocusControl(Grid);
}

// Index 1 is payables and any other index receivables, matching the order the items were added in.
AgingSide TFormAging::Side() const {
    return SideBox->currentIndex() == 1 ? AgingSide::Payable : AgingSide::Receivable;
}

AgingLimits TFormAging::LimitsTyped() const {
    AgingLimits limits;
    for (size_t i = 0; i < LimitBoxes.size(); ++i)
        limits.days[i] = LimitBoxes[i]->value();
    return limits;
}

// Rebuilt on every ShowLines because the band captions come from m_limits, which a Refresh may
// have changed.
void TFormAging::SetColumns() {
    QVector<GridColumn> columns = {{u"CustomerName"_s, u"客户名称"_s, 220, Qt::AlignLeft | Qt::AlignVCenter}};
    for (int band = 0; band < kAgingBands; ++band)
        columns.append({u"AgingBand%1"_s.arg(band + 1), AgingBandCaption(m_limits, band), 100,
                        Qt::AlignRight | Qt::AlignVCenter, GridFormat::Amount});
    columns.append(
        {u"AgingUnallocated"_s, u"未分配"_s, 100, Qt::AlignRight | Qt::AlignVCenter, GridFormat::Amount});
    columns.append({u"AgingTotal"_s, u"合计"_s, 110, Qt::AlignRight | Qt::AlignVCenter, GridFormat::Amount});
    columns.append({u"AgingOldest"_s, u"最早未付日期"_s, 100, Qt::AlignCenter});
    Grid->SetColumns(columns);
    Grid->KeepColumnWidths(u"Aging"_s);
}

// Invalid limits, which must grow one after another, leave m_limits, the figures and the list
// untouched. Focus goes to the first box.
void TFormAging::Refresh() {
    const AgingLimits typed = LimitsTyped();
    if (!ValidAgingLimits(typed)) {
        TheUi().Message(this, u"账龄区间须逐个增大，例如 30、60、90 天"_s);
        FocusControl(LimitBoxes[0]);
        return;
    }
    // A failed save only warns: the figures are still read with the limits typed.
    if (typed != m_limits && !StoreAgingLimits(IniFileName, typed))
        TheUi().Message(this, u"账龄区间无法保存到配置文件，本次仍按所填区间统计"_s);
    m_limits = typed;
    m_at = TheShell().WorkingDate();
    Result<QList<AgingLine>> lines;
    {
        ProgressScope progress(FormProgress, u"正在统计各客户的账龄，请稍候……"_s);
        lines = AgingFigures(Db(), CurrentViewer, m_at, m_limits, progress.Part(0, 100));
    }
    // On failure the list is emptied and shown empty, then the outcome is reported.
    m_lines = lines ? lines.value : QList<AgingLine>();
    ShowLines();
    if (!lines) ShowOutcome(this, lines);
}

void TFormAging::ShowLines() {
    const AgingSide side = Side();
    const AgingOrder order = SortBox->currentIndex() == 1 ? AgingOrder::ByOldest : AgingOrder::ByTotal;
    // Only the choice and order of lines changes here; the figures are those the last Refresh
    // read.
    m_shown = AgingReportLines(m_lines, side, order);
    Grid->setWindowTitle(Text(side)); // the exported workbook's name
    SetColumns();
    Grid->SetSource(std::make_shared<LineRows>(m_shown));
    // The totals are added exactly, in units, as every total of the program.
    std::array<qint64, kAgingBands> bands{};
    qint64 unallocated = 0, total = 0;
    for (const AgingLine& line : m_shown) {
        for (int band = 0; band < kAgingBands; ++band)
            bands[size_t(band)] += line.aged.bands[size_t(band)];
        unallocated += line.aged.unallocated;
        total += line.aged.total;
    }
    Grid->ClearFooters();
    // With no lines the footers stay cleared instead of showing zero totals.
    if (!m_shown.isEmpty()) {
        Grid->SetFooterText(u"CustomerName"_s, u"合计 %1 个客户"_s.arg(m_shown.size()));
        for (int band = 0; band < kAgingBands; ++band)
            Grid->SetFooterText(u"AgingBand%1"_s.arg(band + 1),
                                FormatAmount(UnitsToAmount(bands[size_t(band)])));
        Grid->SetFooterText(u"AgingUnallocated"_s, FormatAmount(UnitsToAmount(unallocated)));
        Grid->SetFooterText(u"AgingTotal"_s, FormatAmount(UnitsToAmount(total)));
    }
    // The label uses the same words as the report variables AgingCoverage, AgingSplit and
    // AgingRule, so screen and printout agree.
    CoverageLabel->setText(AgingCoverage(m_at, SalesmanShown()) + u"。"_s + AgingSplitWords(side) + u"\n"_s +
                           AgingRuleWords());
    CountLabel->setText(m_shown.isEmpty()
                            ? u"没有%1的客户"_s.arg(side == AgingSide::Receivable ? u"应收款"_s : u"应付款"_s)
                            : u"共 %1 个客户"_s.arg(m_shown.size()));
}

void TFormAging::OpenCustomer(int row) {
    // The row is an index into m_shown, which the grid's source holds in the same order.
    if (row < 0 || row >= m_shown.size()) return;
    FormCustomer->CurrentCustomer = int(m_shown[row].index);
    // A change made there (a new document, a rename) shows here at once.
    if (TheUi().ShowModal(FormCustomer) != QDialog::Accepted) return;
    TheShell().RefreshAllViews();
    Refresh();
}

void TFormAging::Print() {
    if (m_shown.isEmpty()) {
        TheUi().Message(this, u"没有可以打印的客户"_s);
        return;
    }
    static const QStringList columns = LineColumns();
    // m_print is rebuilt from the lines shown on every print, so it follows the current side and
    // order. The report gets it as its main data set under the name "Aging".
    m_print = ReportTable(columns);
    for (const AgingLine& line : m_shown) {
        QVariantList row;
        for (int c = 0; c < columns.size(); ++c)
            row << LineValue(line, c);
        m_print.AddRow(row);
    }
    AgingReport.SetMainDataSet(&m_print, u"Aging"_s);
    // When the template cannot be loaded, no preview is shown.
    if (!LoadReportTemplate(AgingReport, u"Aging.frf"_s)) return;
    PrepareAndShow(AgingReport, this);
}

void TFormAging::WriteStatements() {
    // Sets the statement window up for every customer the current viewer may see, then waits for
    // the period and the output choice.
    FormStatement->ForAll(CurrentViewer);
    if (TheUi().ShowModal(FormStatement) != QDialog::Accepted) return;
    const Period period = FormStatement->ChosenPeriod();
    // Printing as one job needs no folder. Otherwise an empty folder name means the choice was
    // cancelled and nothing is written.
    if (FormStatement->PrintAsOneJob()) {
        PrintCustomerStatements(this, CurrentViewer, period, m_limits);
        return;
    }
    const QString folder = TheUi().ChooseFolder(this, u"对账单保存到"_s, DataDir);
    if (folder.isEmpty()) return;
    WriteCustomerStatements(this, CurrentViewer, period, m_limits, folder);
}

} // namespace tev
