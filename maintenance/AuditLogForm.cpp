/*
 * Builds the log window, a filter row over a grid with a count line and print, export and close
 * buttons, and fills it from the audit log. ShowAll or ShowRecord sets m_key before each showing.
 * FormShow then either resets the filters and refills the user list, or hides the filters for one
 * record's history, and runs Search. Search builds an AuditSearch from the record's kind and key
 * or from the filters, stores the rows in m_rows, which both the grid and the printout's data set
 * read, and writes m_conditions, which the report prints through its LogConditions variable.
 */
#include "maintenance/AuditLogForm.h"

#include "ui/DataGrid.h"
#include "ui/Globals.h"
#include "ui/GridExport.h"
#include "ui/Messages.h"
#include "ui/Ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// First entry of UserBox and KindBox. Search compares each box's current text with it, and while
// it is chosen that condition is left out of the search.
const QString kAll = u"全部"_s;

} // namespace

TFormAuditLog::TFormAuditLog(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormAuditLog"_s);
    setWindowTitle(u"操作日志"_s);
    MakeResizable({760, 400}, {1000, 600});

    auto* layout = new QVBoxLayout(this);
    m_filters = new QWidget(this);
    auto* filters = new QHBoxLayout(m_filters);
    filters->setContentsMargins(0, 0, 0, 0);
    // Each label is made the buddy's label, so its &F, &U, &K or &T mnemonic moves the focus to
    // that field.
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, m_filters);
        l->setBuddy(buddy);
        return l;
    };
    DateFrom = new QDateEdit(m_filters);
    DateFrom->setObjectName(u"DateFrom"_s);
    DateTo = new QDateEdit(m_filters);
    DateTo->setObjectName(u"DateTo"_s);
    for (QDateEdit* d : {DateFrom, DateTo}) {
        d->setCalendarPopup(true);
        // Search writes the period into m_conditions with this same format, so the printout reads
        // the dates as the boxes show them.
        d->setDisplayFormat(u"yyyy-M-d"_s);
    }
    UserBox = new QComboBox(m_filters);
    UserBox->setObjectName(u"UserBox"_s);
    UserBox->setMinimumWidth(110);
    KindBox = new QComboBox(m_filters);
    KindBox->setObjectName(u"KindBox"_s);
    KindBox->addItem(kAll);
    // The kinds follow 全部, so index 0 means all and FormShow resets to it. Search passes the
    // chosen text itself as the kind, the same form AuditKindText gives in record mode.
    KindBox->addItems(AuditKindTexts());
    TextEdit = new QLineEdit(m_filters);
    TextEdit->setObjectName(u"TextEdit"_s);
    TextEdit->setPlaceholderText(u"单据编号、名称或修改内容"_s);
    SearchButton = new QPushButton(u"查询"_s, m_filters);
    SearchButton->setObjectName(u"SearchButton"_s);
    filters->addWidget(label(u"日期从(&F)"_s, DateFrom));
    filters->addWidget(DateFrom);
    filters->addWidget(label(u"到"_s, DateTo));
    filters->addWidget(DateTo);
    filters->addSpacing(8);
    filters->addWidget(label(u"用户(&U)"_s, UserBox));
    filters->addWidget(UserBox);
    filters->addWidget(label(u"类别(&K)"_s, KindBox));
    filters->addWidget(KindBox);
    filters->addWidget(label(u"内容(&T)"_s, TextEdit));
    // Stretch factor 1: the text box takes the row's spare width.
    filters->addWidget(TextEdit, 1);
    filters->addWidget(SearchButton);
    layout->addWidget(m_filters);

    Grid = new TDataGrid(this);
    Grid->setObjectName(u"Grid"_s);
    Grid->setWindowTitle(u"操作日志"_s); // the exported workbook's name
    Grid->SetColumns({
        {u"LogTime"_s, u"时间"_s, 140, Qt::AlignCenter, GridFormat::Text},
        {u"LogUser"_s, u"用户"_s, 80, Qt::AlignCenter, GridFormat::Text},
        {u"LogMachine"_s, u"电脑"_s, 100, Qt::AlignCenter, GridFormat::Text},
        {u"LogKind"_s, u"类别"_s, 60, Qt::AlignCenter, GridFormat::Text},
        {u"LogAction"_s, u"操作"_s, 50, Qt::AlignCenter, GridFormat::Text},
        {u"LogName"_s, u"编号或名称"_s, 110, Qt::AlignLeft | Qt::AlignVCenter, GridFormat::Text},
        {u"LogChanges"_s, u"修改内容"_s, 420, Qt::AlignLeft | Qt::AlignVCenter, GridFormat::Text},
    });
    Grid->KeepColumnWidths(u"AuditLog"_s);
    layout->addWidget(Grid, 1);

    auto* foot = new QHBoxLayout;
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(u"CountLabel"_s);
    foot->addWidget(CountLabel, 1);
    PrintButton = new QPushButton(u"打印"_s, this);
    PrintButton->setObjectName(u"PrintButton"_s);
    ExportButton = new QPushButton(u"导出Excel"_s, this);
    ExportButton->setObjectName(u"ExportButton"_s);
    CloseButton = new QPushButton(u"关闭"_s, this);
    CloseButton->setObjectName(u"CloseButton"_s);
    foot->addWidget(PrintButton);
    foot->addWidget(ExportButton);
    foot->addWidget(CloseButton);
    layout->addLayout(foot);

    SearchButton->setDefault(true);
    connect(SearchButton, &QPushButton::clicked, this, &TFormAuditLog::Search);
    connect(TextEdit, &QLineEdit::returnPressed, this, &TFormAuditLog::Search);
    connect(PrintButton, &QPushButton::clicked, this, &TFormAuditLog::Print);
    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportGridToExcel(Grid); });

    // m_printData was built over &m_rows, so the report prints whatever the last successful Search
    // stored there.
    LogReport.SetMainDataSet(&m_printData, u"AuditLog"_s);
    // The printout says what it shows, so a page can be read on its own.
    LogReport.SetVariableCallback([this](const QString& name, QVariant& value) {
        // Only LogConditions is answered; any other name leaves value untouched.
        if (name == u"LogConditions"_s) value = m_conditions;
    });
    LogReport.SetVariableNames({u"LogConditions"_s});
    LogReport.SetPreviewButtons(PreviewButton::Zoom | PreviewButton::Print | PreviewButton::Find |
                                PreviewButton::Exit);
    // Closing rejects the dialog; nothing here writes to the log.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormAuditLog::ShowAll() {
    // Only the key is cleared. m_kind keeps its last value but is read only while m_key is above
    // 0.
    m_key = 0;
}

void TFormAuditLog::ShowRecord(AuditKind kind, qint64 key, const QString& caption) {
    m_kind = kind;
    m_key = key;
    // The caption becomes part of the title, e.g. "修改记录 - A12" for caption "A12". In record mode
    // Search copies this title into m_conditions, so it also heads the printout.
    setWindowTitle(u"修改记录 - %1"_s.arg(caption));
}

void TFormAuditLog::FormShow() {
    // A zero or negative key means the whole log; only a positive key selects one record's
    // history.
    const bool whole = m_key <= 0;
    m_filters->setVisible(whole);
    if (whole) {
        setWindowTitle(u"操作日志"_s);
        // Every showing of the whole log starts again at the 30 days before today through today,
        // whatever was searched last time.
        const QDate today = TheUi().Today();
        DateFrom->setDate(today.addDays(-30));
        DateTo->setDate(today);
        UserBox->clear();
        UserBox->addItem(kAll);
        // The list of users is rebuilt on each showing. If AuditUsers fails, only 全部 remains and
        // no message is shown.
        if (const Result<QStringList> users = AuditUsers(Db()); users) UserBox->addItems(users.value);
        KindBox->setCurrentIndex(0);
        TextEdit->clear();
    }
    Search();
    // The whole log starts with the cursor in the text box; a record's history, which has no
    // filters, starts on 关闭.
    FocusControl(whole ? static_cast<QWidget*>(TextEdit) : static_cast<QWidget*>(CloseButton));
}

void TFormAuditLog::Search() {
    AuditSearch search;
    // In record mode the date, user and text filters are not read at all, and the search holds
    // only the kind and key.
    if (m_key > 0) {
        search.kind = AuditKindText(m_kind);
        search.key = m_key;
    } else {
        search.from = DateFrom->date();
        search.to = DateTo->date();
        // Equal dates are allowed and search that one day; only a start after the end is refused,
        // before any query runs.
        if (search.from > search.to) {
            TheUi().Message(this, u"开始日期不能晚于结束日期"_s);
            FocusControl(DateFrom);
            return;
        }
        if (UserBox->currentText() != kAll) search.user = UserBox->currentText();
        if (KindBox->currentText() != kAll) search.kind = KindBox->currentText();
        // Trimmed, so a text of only spaces becomes empty and the conditions line then leaves out
        // its 内容包含 part.
        search.text = TextEdit->text().trimmed();
    }
    int found = 0;
    // found receives the number of matching entries, which the count line compares with
    // kAuditRowsShown.
    const Result<ResultSet> rows = AuditRows(Db(), search, &found);
    if (!rows) {
        ShowOutcome(this, rows);
        // On failure the grid and count are emptied, so no results are left on screen under a
        // search that did not run.
        Grid->Clear();
        CountLabel->clear();
        return;
    }
    m_rows = rows.value;
    Grid->SetData(m_rows);
    // For the whole log, e.g. with user 全部, kind 全部 and text "abc", the line ends
    // "；用户：全部；类别：全部；内容包含：abc".
    m_conditions = m_key > 0 ? windowTitle()
                             : u"%1 至 %2；用户：%3；类别：%4%5"_s.arg(
                                   search.from.toString(u"yyyy-M-d"_s), search.to.toString(u"yyyy-M-d"_s),
                                   UserBox->currentText(), KindBox->currentText(),
                                   search.text.isEmpty() ? QString() : u"；内容包含：%1"_s.arg(search.text));
    // When found exceeds kAuditRowsShown, the label gives the total and says only the newest
    // kAuditRowsShown are shown. Otherwise it gives just the total.
    CountLabel->setText(found > kAuditRowsShown
                            ? u"共 %1 条，显示最新的 %2 条"_s.arg(found).arg(kAuditRowsShown)
                            : u"共 %1 条"_s.arg(found));
}

void TFormAuditLog::Print() {
    // Printing stops here when the template does not load, and the preview is not opened.
    if (!LoadReportTemplate(LogReport, u"AuditLog.frf"_s)) return;
    PrepareAndShow(LogReport, this);
}

} // namespace tev
