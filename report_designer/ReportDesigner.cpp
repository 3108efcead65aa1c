/*
 * Builds the modal report designer: a toolbar, a scrolling canvas that shows the template's bands
 * and objects, a stacked property panel for the page, a band or an object, and a tree of fields
 * that can be inserted into texts. Every edit copies the selected part out of m_doc, changes the
 * copy and hands it back through a Change… call that goes onto the document's undo stack. Each
 * document `changed` signal reloads the panel, the window title and the field tree. While
 * LoadPanel fills the widgets, m_loading is set so that their change signals do not turn back into
 * edits. Closing, opening and saving ask about unsaved changes through the hooks.
 */
#include "report_designer/ReportDesigner.h"

#include "report_designer/ReportHooks.h"
#include "report_designer/ReportPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// Edits of one field of one object in a row are one undo step.
enum PanelMerge {
    // Each field that is typed or spun gets its own id, so consecutive edits of that field on one
    // object merge. Check boxes and combo boxes that pick from a list pass -1 to EditObject
    // instead of one of these.
    kMergeName = 100,
    kMergeText,
    kMergeFont,
    kMergeFontSize,
    kMergeFormat,
    kMergeLineWidth,
    kMergeX,
    kMergeY,
    kMergeW,
    kMergeH,
};

// The order here is the order of the "区域" menu and of the band kind combo box. The combo stores
// int(kind) as item data, so it is read back with itemData/findData and not by row index.
const BandKind kAllBandKinds[] = {BandKind::ReportTitle,   BandKind::PageHeader, BandKind::DataHeader,
                                  BandKind::MasterData,    BandKind::DetailData, BandKind::DataFooter,
                                  BandKind::ReportSummary, BandKind::PageFooter};

// Checking "灰色底纹" sets this colour as the fill and unchecking sets an invalid QColor. LoadPanel
// shows the box as checked whenever the fill is valid, so a fill of any other colour also shows as
// checked.
const QColor kDefaultFill(0xee, 0xee, 0xee);

// A millimetre spin box with a range of 0 to max. Keyboard tracking is off, so typing "125" emits
// valueChanged once, when the value is committed, and not for 1, 12 and 125. Callers raise the
// minimum where needed: 20 for paper sizes, -500 for X and Y.
QDoubleSpinBox* MmSpin(QWidget* parent, const QString& name, double max = 2000, double step = 0.5) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, max);
    spin->setDecimals(2);
    spin->setSingleStep(step);
    spin->setSuffix(u" 毫米"_s);
    spin->setKeyboardTracking(false);
    return spin;
}

// Starting height in millimetres for a newly added band. For example, a page header starts at 15,
// and any kind not listed here, such as MasterData, starts at 8.
double DefaultBandHeight(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle:
        return 20;
    case BandKind::PageHeader:
        return 15;
    case BandKind::PageFooter:
        return 10;
    case BandKind::ReportSummary:
        return 12;
    default:
        return 8;
    }
}

} // namespace

// Builds the toolbar, the canvas, the panel and the field tree, then connects them to m_doc. The
// constructor ends by loading the panel, title and field list once, because no `changed` signal
// has fired yet.
ReportDesigner::ReportDesigner(QWidget* parent) : QDialog(parent) {
    setObjectName(u"ReportDesigner"_s);
    setModal(true);
    // Resizable and maximisable; it starts within a 1366×768 screen.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(820, 520);
    resize(1180, 690);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QToolBar(this);
    bar->setObjectName(u"ToolBar"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    QAction* open = AddAction(bar, u"actOpen"_s, u"打开"_s, u"打开报表模板文件"_s);
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] { OpenClick(); });
    QAction* save = AddAction(bar, u"actSave"_s, u"保存"_s, u"保存报表模板"_s);
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { SaveClick(); });
    connect(AddAction(bar, u"actSaveAs"_s, u"另存为"_s, u"把报表模板保存为另一个文件"_s), &QAction::triggered,
            this, [this] { SaveAsClick(); });
    bar->addSeparator();

    // Short captions; what would be undone or redone shows as the tip.
    QUndoStack* stack = m_doc.UndoStack();
    // Undo and redo start disabled and then follow canUndoChanged and canRedoChanged. Their
    // tooltips show the stack's current undo and redo text.
    QAction* undo = AddAction(bar, u"actUndo"_s, u"撤销"_s, QString());
    undo->setShortcut(QKeySequence::Undo);
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, stack, &QUndoStack::undo);
    connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::undoTextChanged, undo,
            [undo](const QString& text) { undo->setToolTip(u"撤销：%1"_s.arg(text)); });
    QAction* redo = AddAction(bar, u"actRedo"_s, u"重做"_s, QString());
    redo->setShortcut(QKeySequence::Redo);
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, stack, &QUndoStack::redo);
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(stack, &QUndoStack::redoTextChanged, redo,
            [redo](const QString& text) { redo->setToolTip(u"重做：%1"_s.arg(text)); });
    bar->addSeparator();

    connect(AddAction(bar, u"actAddText"_s, u"文本"_s, u"添加文本对象"_s), &QAction::triggered, this,
            [this] { AddObjectClick(ObjectKind::Text); });
    connect(AddAction(bar, u"actAddLine"_s, u"线条"_s, u"添加线条"_s), &QAction::triggered, this,
            [this] { AddObjectClick(ObjectKind::Line); });
    connect(AddAction(bar, u"actAddRect"_s, u"矩形"_s, u"添加矩形框"_s), &QAction::triggered, this,
            [this] { AddObjectClick(ObjectKind::Rect); });
    connect(AddAction(bar, u"actAddPicture"_s, u"图片"_s, u"添加图片"_s), &QAction::triggered, this,
            [this] { AddObjectClick(ObjectKind::Picture); });
    // One menu action per band kind, in kAllBandKinds order. Each action carries its kind into
    // AddBandClick.
    auto* bandMenu = new QMenu(this);
    for (BandKind kind : kAllBandKinds) {
        QAction* a = bandMenu->addAction(BandKindCaption(kind));
        a->setObjectName(u"actAddBand_"_s + BandKindName(kind));
        connect(a, &QAction::triggered, this, [this, kind] { AddBandClick(kind); });
    }
    auto* bandButton = new QToolButton(this);
    bandButton->setObjectName(u"AddBandButton"_s);
    bandButton->setText(u"区域"_s);
    bandButton->setToolTip(u"添加区域"_s);
    bandButton->setMenu(bandMenu);
    // InstantPopup opens the band menu on any click, because the button has no action of its own.
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);
    connect(AddAction(bar, u"actDelete"_s, u"删除"_s, u"删除选中的对象或区域"_s), &QAction::triggered, this,
            &ReportDesigner::DeleteClick);
    bar->addSeparator();
    connect(AddAction(bar, u"actPreview"_s, u"预览"_s, u"用当前数据预览报表"_s), &QAction::triggered, this,
            &ReportDesigner::PreviewClick);
    connect(AddAction(bar, u"actClose"_s, u"关闭"_s, u"关闭设计窗口"_s), &QAction::triggered, this,
            &QDialog::accept);

    // The left pane holds the canvas. The right pane is a vertical splitter with the property
    // panel on top and the field tree below it.
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_area = new QScrollArea(splitter);
    m_area->setObjectName(u"CanvasArea"_s);
    m_area->setBackgroundRole(QPalette::Dark);
    // The canvas is created without a parent. setWidget on the scroll area takes ownership of it.
    m_canvas = new DesignerCanvas(&m_doc);
    m_area->setWidget(m_canvas);
    // The canvas fills the view, however short the template, and scrolls when it is larger.
    m_area->setWidgetResizable(true);
    splitter->addWidget(m_area);

    // m_panel is created under the splitter but is then put inside panelScroll with setWidget,
    // which reparents it. The splitter itself only receives `side`.
    m_panel = new QStackedWidget(splitter);
    m_panel->setObjectName(u"PropertyPanel"_s);
    // Right: the properties of what is selected, and below them what a text may print.
    auto* side = new QSplitter(Qt::Vertical, splitter);
    auto* panelScroll = new QScrollArea(side);
    panelScroll->setWidget(m_panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setMinimumWidth(330);
    side->addWidget(panelScroll);
    m_fields = new QTreeWidget(side);
    m_fields->setObjectName(u"FieldTree"_s);
    m_fields->setHeaderLabel(u"可用字段和变量（双击插入文本）"_s);
    m_fields->setToolTip(u"双击一项，把它插入选中的文本对象中光标所在的位置"_s);
    side->addWidget(m_fields);
    // Extra height is shared 3:2 between the properties and the field tree. The explicit sizes
    // below give the starting split.
    side->setStretchFactor(0, 3);
    side->setStretchFactor(1, 2);
    // The properties take the larger part from the start; the list shows a dozen lines.
    panelScroll->setMinimumHeight(240);
    m_fields->setMinimumHeight(160);
    side->setSizes({480, 320});
    splitter->addWidget(side);
    // Only the canvas pane takes extra width when the dialog is widened.
    splitter->setStretchFactor(0, 1);
    // Group rows carry no UserRole data, so their expression is empty and double-clicking a group
    // inserts nothing. Only leaf items insert their expression.
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString expression = item->data(0, Qt::UserRole).toString();
        if (!expression.isEmpty()) InsertField(expression);
    });
    layout->addWidget(splitter, 1);

    // A WidgetShortcut fires only while the canvas has focus. Delete pressed in a line edit or in
    // the text box therefore edits that widget instead of removing the selected object.
    auto* del = new QShortcut(QKeySequence::Delete, m_canvas);
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &ReportDesigner::DeleteClick);

    BuildPanel();
    connect(m_canvas, &DesignerCanvas::selectionChanged, this, &ReportDesigner::LoadPanel);
    // The canvas asks for text editing, and the text box of the object panel, which LoadPanel has
    // already filled for the selection, takes focus with all its text selected.
    connect(m_canvas, &DesignerCanvas::textEditRequested, this, [this] {
        m_text->setFocus();
        m_text->selectAll();
    });
    // Every document change, including undo and redo, refreshes the panel, the "*" in the title
    // and the field list. FillFieldList skips the rebuild when the entries are the same.
    connect(&m_doc, &TemplateDocument::changed, this, [this] {
        LoadPanel();
        UpdateTitle();
        FillFieldList();
    });
    // Initial fill, since the document has not emitted `changed` yet.
    LoadPanel();
    UpdateTitle();
    FillFieldList();
}

// Cuts m_doc's signals to this dialog before its members are destroyed. Otherwise a late `changed`
// signal could reach LoadPanel while its widgets are being torn down.
ReportDesigner::~ReportDesigner() {
    disconnect(&m_doc, nullptr, this, nullptr);
}

// Creates a named action owned by the dialog and adds it to the toolbar. The object name lets
// LoadPanel find "actDelete" with findChild.
QAction* ReportDesigner::AddAction(QToolBar* bar, const QString& name, const QString& text,
                                   const QString& tip) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setToolTip(tip);
    bar->addAction(action);
    return action;
}

// The order of these pages fixes the stack indices that LoadPanel selects: 0 for the page, 1 for a
// band, 2 for an object.
void ReportDesigner::BuildPanel() {
    m_panel->addWidget(BuildPagePanel());
    m_panel->addWidget(BuildBandPanel());
    m_panel->addWidget(BuildObjectPanel());
}

// The report and its page.
QWidget* ReportDesigner::BuildPagePanel() {
    auto* pagePage = new QWidget;
    auto* pagePageLayout = new QVBoxLayout(pagePage);
    // The form is kept in a member so that LoadPanel can hide the width and height rows when the
    // paper is not "Custom".
    m_pageForm = new QFormLayout;
    pagePageLayout->addLayout(m_pageForm);
    pagePageLayout->addStretch(1);
    m_pageForm->addRow(new QLabel(u"<b>报表与页面</b>"_s));
    m_title = new QLineEdit(pagePage);
    m_title->setObjectName(u"TitleEdit"_s);
    m_pageForm->addRow(u"报表名称"_s, m_title);
    m_paper = new QComboBox(pagePage);
    m_paper->setObjectName(u"PaperBox"_s);
    m_paper->addItems(PageSizeNames());
    m_pageForm->addRow(u"纸张"_s, m_paper);
    m_paperWidth = MmSpin(pagePage, u"PaperWidthSpin"_s);
    m_paperHeight = MmSpin(pagePage, u"PaperHeightSpin"_s);
    // Paper edges cannot go below 20 mm, unlike the margins, which start at 0.
    m_paperWidth->setMinimum(20);
    m_paperHeight->setMinimum(20);
    m_pageForm->addRow(u"纸张宽度"_s, m_paperWidth);
    m_pageForm->addRow(u"纸张高度"_s, m_paperHeight);
    m_orientation = new QComboBox(pagePage);
    m_orientation->setObjectName(u"OrientationBox"_s);
    m_orientation->addItems({u"纵向"_s, u"横向"_s});
    m_pageForm->addRow(u"方向"_s, m_orientation);
    const QString marginNames[] = {u"MarginLeftSpin"_s, u"MarginTopSpin"_s, u"MarginRightSpin"_s,
                                   u"MarginBottomSpin"_s};
    const QString marginLabels[] = {u"左边距"_s, u"上边距"_s, u"右边距"_s, u"下边距"_s};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = MmSpin(pagePage, marginNames[i], 200);
        m_pageForm->addRow(marginLabels[i], m_margins[i]);
    }
    m_pageForm->addRow(new QLabel(u"点击页面上的区域或对象可编辑它的属性。"_s));
    // The title is committed only when editing finishes, so it becomes one edit and not one per
    // keystroke.
    connect(m_title, &QLineEdit::editingFinished, this, [this] {
        if (!m_loading) m_doc.ChangeTitle(m_title->text());
    });
    // Switching to "Custom" first copies the current paper's size into width and height, so the
    // page keeps its size until those values are changed. The p.size != size check stops this from
    // overwriting values that are already custom.
    connect(m_paper, &QComboBox::currentTextChanged, this, [this](const QString& size) {
        EditPage([&](PageSetup& p) {
            if (size == u"Custom"_s && p.size != size) {
                const QSizeF paper = p.PaperSize();
                p.width = paper.width();
                p.height = paper.height();
            }
            p.size = size;
        });
    });
    // Width and height are stored even while a named size is selected. Those rows are visible only
    // for "Custom".
    connect(m_paperWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditPage([&](PageSetup& p) { p.width = v; }); });
    connect(m_paperHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditPage([&](PageSetup& p) { p.height = v; }); });
    // Row 1 of the combo is "横向", so index 1 means landscape and index 0 means portrait.
    connect(m_orientation, &QComboBox::currentIndexChanged, this,
            [this](int i) { EditPage([&](PageSetup& p) { p.landscape = i == 1; }); });
    connect(m_margins[0], &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditPage([&](PageSetup& p) { p.marginLeft = v; }); });
    connect(m_margins[1], &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditPage([&](PageSetup& p) { p.marginTop = v; }); });
    connect(m_margins[2], &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditPage([&](PageSetup& p) { p.marginRight = v; }); });
    connect(m_margins[3], &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditPage([&](PageSetup& p) { p.marginBottom = v; }); });
    return pagePage;
}

// A band.
QWidget* ReportDesigner::BuildBandPanel() {
    auto* bandPage = new QWidget;
    auto* bandPageLayout = new QVBoxLayout(bandPage);
    m_bandForm = new QFormLayout;
    bandPageLayout->addLayout(m_bandForm);
    bandPageLayout->addStretch(1);
    m_bandForm->addRow(new QLabel(u"<b>区域</b>"_s));
    m_bandKind = new QComboBox(bandPage);
    m_bandKind->setObjectName(u"BandKindBox"_s);
    // Each item stores int(kind) as data. Both reading and setting go through that data, not
    // through the row.
    for (BandKind kind : kAllBandKinds)
        m_bandKind->addItem(BandKindCaption(kind), int(kind));
    m_bandForm->addRow(u"类型"_s, m_bandKind);
    m_bandName = new QLineEdit(bandPage);
    m_bandName->setObjectName(u"BandNameEdit"_s);
    m_bandForm->addRow(u"名称"_s, m_bandName);
    m_bandHeight = MmSpin(bandPage, u"BandHeightSpin"_s, 1000);
    m_bandForm->addRow(u"高度"_s, m_bandHeight);
    m_stretch = new QCheckBox(u"随内容增高"_s, bandPage);
    m_stretch->setObjectName(u"StretchCheck"_s);
    m_stretch->setToolTip(u"打印时区域中自动换行的文字放不下就增加行数，区域和同一行的格子一起增高；"
                          u"增高后的区域不跨页拆开，整体移到下一页"_s);
    m_bandForm->addRow(QString(), m_stretch);
    m_bandDataSet = new QLineEdit(bandPage);
    m_bandDataSet->setObjectName(u"BandDataSetEdit"_s);
    m_bandForm->addRow(u"数据集"_s, m_bandDataSet);
    m_everyPage = new QCheckBox(u"每页都打印"_s, bandPage);
    m_everyPage->setObjectName(u"EveryPageCheck"_s);
    m_bandForm->addRow(QString(), m_everyPage);
    m_firstPage = new QCheckBox(u"第一页也打印"_s, bandPage);
    m_firstPage->setObjectName(u"FirstPageCheck"_s);
    m_bandForm->addRow(QString(), m_firstPage);
    m_repeat = new QCheckBox(u"换页后重复打印"_s, bandPage);
    m_repeat->setObjectName(u"RepeatCheck"_s);
    m_bandForm->addRow(QString(), m_repeat);
    // The new kind is read from the item's data. After the document changes, LoadPanel shows or
    // hides the rows that depend on the kind.
    connect(m_bandKind, &QComboBox::currentIndexChanged, this, [this](int i) {
        EditBand([&](ReportBand& b) { b.kind = BandKind(m_bandKind->itemData(i).toInt()); });
    });
    // Band names and data set names are trimmed and committed only on editingFinished.
    connect(m_bandName, &QLineEdit::editingFinished, this,
            [this] { EditBand([&](ReportBand& b) { b.name = m_bandName->text().trimmed(); }); });
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditBand([&](ReportBand& b) { b.height = v; }); });
    connect(m_bandDataSet, &QLineEdit::editingFinished, this,
            [this] { EditBand([&](ReportBand& b) { b.dataSet = m_bandDataSet->text().trimmed(); }); });
    connect(m_stretch, &QCheckBox::toggled, this,
            [this](bool on) { EditBand([&](ReportBand& b) { b.stretch = on; }); });
    connect(m_everyPage, &QCheckBox::toggled, this,
            [this](bool on) { EditBand([&](ReportBand& b) { b.everyPage = on; }); });
    connect(m_firstPage, &QCheckBox::toggled, this,
            [this](bool on) { EditBand([&](ReportBand& b) { b.onFirstPage = on; }); });
    connect(m_repeat, &QCheckBox::toggled, this,
            [this](bool on) { EditBand([&](ReportBand& b) { b.repeatOnNewPage = on; }); });
    return bandPage;
}

// An object: its fields, then what each changes.
QWidget* ReportDesigner::BuildObjectPanel() {
    auto* objectPage = new QWidget;
    auto* objectPageLayout = new QVBoxLayout(objectPage);
    m_objectForm = new QFormLayout;
    objectPageLayout->addLayout(m_objectForm);
    objectPageLayout->addStretch(1);
    m_objectForm->addRow(new QLabel(u"<b>对象</b>"_s));
    m_name = new QLineEdit(objectPage);
    m_name->setObjectName(u"NameEdit"_s);
    m_objectForm->addRow(u"名称"_s, m_name);
    m_text = new QPlainTextEdit(objectPage);
    m_text->setObjectName(u"TextEdit"_s);
    m_text->setToolTip(u"文字中可用 [字段名]、[数据集.字段名]、[变量名]、[PAGE#]、[TOTALPAGES]、[DATE]、"
                       u"[LINE#]、[COUNT]、[SUM(字段名)]、[PAGESUM(字段名)]"_s);
    m_text->setFixedHeight(70);
    m_objectForm->addRow(u"文字"_s, m_text);
    m_font = new QFontComboBox(objectPage);
    m_font->setObjectName(u"FontBox"_s);
    m_objectForm->addRow(u"字体"_s, m_font);
    m_fontSize = new QDoubleSpinBox(objectPage);
    m_fontSize->setObjectName(u"FontSizeSpin"_s);
    m_fontSize->setRange(1, 200);
    m_fontSize->setSingleStep(0.5);
    m_fontSize->setSuffix(u" 磅"_s);
    m_fontSize->setKeyboardTracking(false);
    m_objectForm->addRow(u"字号"_s, m_fontSize);
    auto* styleRow = new QWidget(objectPage);
    styleRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* styleLayout = new QHBoxLayout(styleRow);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    m_bold = new QCheckBox(u"粗体"_s, styleRow);
    m_bold->setObjectName(u"BoldCheck"_s);
    m_italic = new QCheckBox(u"斜体"_s, styleRow);
    m_italic->setObjectName(u"ItalicCheck"_s);
    m_wrap = new QCheckBox(u"自动换行"_s, styleRow);
    m_wrap->setObjectName(u"WrapCheck"_s);
    m_wrap->setToolTip(u"文字比对象宽时换到下一行；所在区域选了“随内容增高”时，对象随行数增高"_s);
    styleLayout->addWidget(m_bold);
    styleLayout->addWidget(m_italic);
    styleLayout->addWidget(m_wrap);
    m_objectForm->addRow(u"样式"_s, styleRow);
    m_shrink = new QCheckBox(u"放不下时缩小字体"_s, objectPage);
    m_shrink->setObjectName(u"ShrinkCheck"_s);
    m_objectForm->addRow(QString(), m_shrink);
    m_align = new QComboBox(objectPage);
    m_align->setObjectName(u"AlignBox"_s);
    m_align->addItems({u"左对齐"_s, u"居中"_s, u"右对齐"_s});
    m_objectForm->addRow(u"水平对齐"_s, m_align);
    m_valign = new QComboBox(objectPage);
    m_valign->setObjectName(u"VAlignBox"_s);
    m_valign->addItems({u"顶端"_s, u"居中"_s, u"底端"_s});
    m_objectForm->addRow(u"垂直对齐"_s, m_valign);
    m_format = new QComboBox(objectPage);
    m_format->setObjectName(u"FormatBox"_s);
    m_format->setEditable(true);
    m_format->addItems(
        {QString(), u"0.00"_s, u"#,##0.00"_s, u"¥#,##0.00"_s, u"0.##"_s, u"yyyy-MM-dd"_s, u"yyyy年M月d日"_s});
    m_format->setToolTip(u"数字格式如 0.00、#,##0.00；日期格式如 yyyy-MM-dd"_s);
    m_objectForm->addRow(u"显示格式"_s, m_format);
    m_frameRow = new QWidget(objectPage);
    m_frameRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* frameLayout = new QHBoxLayout(m_frameRow);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    const QString frameNames[] = {u"FrameLeftCheck"_s, u"FrameTopCheck"_s, u"FrameRightCheck"_s,
                                  u"FrameBottomCheck"_s};
    const QString frameTexts[] = {u"左"_s, u"上"_s, u"右"_s, u"下"_s};
    // Each frame box owns one side flag. Toggling it sets or clears only that bit in o.frame, so
    // the other sides keep their state.
    const int frameSides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(frameTexts[i], m_frameRow);
        m_frame[i]->setObjectName(frameNames[i]);
        frameLayout->addWidget(m_frame[i]);
        const int side = frameSides[i];
        // Frame toggles pass -1, not a PanelMerge id.
        connect(m_frame[i], &QCheckBox::toggled, this, [this, side](bool on) {
            EditObject([&](ReportObject& o) { o.frame = on ? (o.frame | side) : (o.frame & ~side); }, -1);
        });
    }
    m_objectForm->addRow(u"边框"_s, m_frameRow);
    m_lineWidth = MmSpin(objectPage, u"LineWidthSpin"_s, 10, 0.1);
    m_objectForm->addRow(u"线宽"_s, m_lineWidth);
    m_fill = new QCheckBox(u"灰色底纹"_s, objectPage);
    m_fill->setObjectName(u"FillCheck"_s);
    m_objectForm->addRow(u"背景"_s, m_fill);
    m_pictureRow = new QWidget(objectPage);
    m_pictureRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* pictureLayout = new QHBoxLayout(m_pictureRow);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    m_pictureFile = new QLineEdit(m_pictureRow);
    m_pictureFile->setObjectName(u"PictureFileEdit"_s);
    m_pictureFile->setPlaceholderText(u"（图片已嵌入模板）"_s);
    auto* choose = new QPushButton(u"选择…"_s, m_pictureRow);
    choose->setObjectName(u"PictureChooseButton"_s);
    pictureLayout->addWidget(m_pictureFile, 1);
    pictureLayout->addWidget(choose);
    m_objectForm->addRow(u"图片文件"_s, m_pictureRow);
    m_keepAspect = new QCheckBox(u"保持图片比例"_s, objectPage);
    m_keepAspect->setObjectName(u"KeepAspectCheck"_s);
    m_objectForm->addRow(QString(), m_keepAspect);
    const QString geometryNames[] = {u"XSpin"_s, u"YSpin"_s, u"WSpin"_s, u"HSpin"_s};
    const QString geometryLabels[] = {u"左"_s, u"上"_s, u"宽"_s, u"高"_s};
    for (int i = 0; i < 4; ++i) {
        m_geometry[i] = MmSpin(objectPage, geometryNames[i]);
        // Only X and Y may go negative, down to -500 mm, so an object can start left of or above
        // its band. Width and height stay between 0 and 2000.
        if (i < 2) m_geometry[i]->setMinimum(-500);
        m_objectForm->addRow(geometryLabels[i], m_geometry[i]);
    }
    ConnectObjectPanel(choose);
    return objectPage;
}

// Connects every object field to EditObject. Fields that change per keystroke or per spin step
// (name, text, font, size, format, line width, geometry) pass a PanelMerge id. Toggles and list
// choices pass -1.
void ReportDesigner::ConnectObjectPanel(QPushButton* choose) {
    connect(m_name, &QLineEdit::editingFinished, this,
            [this] { EditObject([&](ReportObject& o) { o.name = m_name->text().trimmed(); }, kMergeName); });
    // textChanged fires on every keystroke and on insertPlainText from InsertField. Each change
    // rewrites the whole text and is merged by kMergeText.
    connect(m_text, &QPlainTextEdit::textChanged, this,
            [this] { EditObject([&](ReportObject& o) { o.text = m_text->toPlainText(); }, kMergeText); });
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        EditObject([&](ReportObject& o) { o.fontFamily = f.family(); }, kMergeFont);
    });
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditObject([&](ReportObject& o) { o.fontSize = v; }, kMergeFontSize); });
    connect(m_bold, &QCheckBox::toggled, this,
            [this](bool on) { EditObject([&](ReportObject& o) { o.bold = on; }, -1); });
    connect(m_italic, &QCheckBox::toggled, this,
            [this](bool on) { EditObject([&](ReportObject& o) { o.italic = on; }, -1); });
    connect(m_wrap, &QCheckBox::toggled, this,
            [this](bool on) { EditObject([&](ReportObject& o) { o.wordWrap = on; }, -1); });
    connect(m_shrink, &QCheckBox::toggled, this,
            [this](bool on) { EditObject([&](ReportObject& o) { o.shrinkToFit = on; }, -1); });
    connect(m_align, &QComboBox::currentIndexChanged, this,
            [this](int i) { EditObject([&](ReportObject& o) { o.hAlign = HAlign(i); }, -1); });
    connect(m_valign, &QComboBox::currentIndexChanged, this,
            [this](int i) { EditObject([&](ReportObject& o) { o.vAlign = VAlign(i); }, -1); });
    // The format combo is editable, so this fires as text is typed as well as when a preset is
    // picked. The value is stored trimmed.
    connect(m_format, &QComboBox::currentTextChanged, this, [this](const QString& f) {
        EditObject([&](ReportObject& o) { o.format = f.trimmed(); }, kMergeFormat);
    });
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditObject([&](ReportObject& o) { o.lineWidth = v; }, kMergeLineWidth); });
    connect(m_fill, &QCheckBox::toggled, this, [this](bool on) {
        EditObject([&](ReportObject& o) { o.fill = on ? kDefaultFill : QColor(); }, -1);
    });
    // Typing a file name replaces the reference. A non-empty name also drops any embedded picture
    // data, while clearing the name keeps the embedded data. An unchanged name leaves the copy as
    // it was.
    connect(m_pictureFile, &QLineEdit::editingFinished, this, [this] {
        EditObject(
            [&](ReportObject& o) {
                const QString file = m_pictureFile->text().trimmed();
                if (file == o.pictureFile) return;
                o.pictureFile = file;
                if (!file.isEmpty()) o.pictureData.clear();
            },
            -1);
    });
    connect(choose, &QPushButton::clicked, this, &ReportDesigner::ChoosePicture);
    connect(m_keepAspect, &QCheckBox::toggled, this,
            [this](bool on) { EditObject([&](ReportObject& o) { o.keepAspect = on; }, -1); });
    connect(m_geometry[0], &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditObject([&](ReportObject& o) { o.rect.moveLeft(v); }, kMergeX); });
    connect(m_geometry[1], &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditObject([&](ReportObject& o) { o.rect.moveTop(v); }, kMergeY); });
    connect(m_geometry[2], &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditObject([&](ReportObject& o) { o.rect.setWidth(v); }, kMergeW); });
    connect(m_geometry[3], &QDoubleSpinBox::valueChanged, this,
            [this](double v) { EditObject([&](ReportObject& o) { o.rect.setHeight(v); }, kMergeH); });
}

// A picture for the selected object: a file beside the templates is referred to by its
// relative name, any other is kept inside the template.
void ReportDesigner::ChoosePicture() {
    // The dialog opens in the template's folder, or in the start folder when the template is
    // unsaved.
    const QString path = TheReportHooks().chooseOpenFile(this, u"选择图片"_s, TemplateFolder(),
                                                         u"图片 (*.png *.jpg *.jpeg *.bmp *.gif)"_s);
    if (path.isEmpty()) return;
    const QString folder = TemplateFolder();
    // With no folder known, relative stays empty and the picture is embedded. For example, with
    // the template in D:/rep, "D:/rep/img/logo.png" becomes "img/logo.png" and is referenced.
    // "D:/pics/a.png" gives "../pics/a.png", and a file on another drive stays absolute; both are
    // embedded instead.
    const QString relative = folder.isEmpty() ? QString() : QDir(folder).relativeFilePath(path);
    if (!relative.isEmpty() && !relative.startsWith(u".."_s) && !QDir::isAbsolutePath(relative)) {
        EditObject(
            [&](ReportObject& o) {
                // A referenced picture drops any embedded bytes, so only one source is kept.
                o.pictureFile = relative;
                o.pictureData.clear();
            },
            -1);
        return;
    }
    // Outside the folder, the file is read now and its bytes are stored in the template. The file
    // name is then cleared.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TheReportHooks().message(this, u"无法读取图片文件 %1"_s.arg(path));
        return;
    }
    const QByteArray data = file.readAll();
    EditObject(
        [&](ReportObject& o) {
            o.pictureData = data;
            o.pictureFile.clear();
        },
        -1);
}

// Fills the panel page that matches the selection: an object first, else a band, else the page.
// m_loading stays set throughout, so the setValue, setChecked and setText calls do not come back
// as edits.
void ReportDesigner::LoadPanel() {
    m_loading = true;
    const ObjectRef ref = m_canvas->SelectedObject();
    const int band = m_canvas->SelectedBand();
    if (m_doc.HasObject(ref)) {
        const ReportObject& o = m_doc.Object(ref);
        m_panel->setCurrentIndex(2);
        // Text widgets are written only when they differ. Each keystroke edits the document, and
        // `changed` calls this method, so an unconditional setText or setPlainText would reset the
        // cursor while the user is typing.
        if (m_name->text() != o.name) m_name->setText(o.name);
        if (m_text->toPlainText() != o.text) m_text->setPlainText(o.text);
        // Font family, size, checks and indices are set unconditionally. Their signals are still
        // swallowed by m_loading.
        m_font->setCurrentFont(QFont(o.fontFamily));
        m_fontSize->setValue(o.fontSize);
        m_bold->setChecked(o.bold);
        m_italic->setChecked(o.italic);
        m_wrap->setChecked(o.wordWrap);
        m_shrink->setChecked(o.shrinkToFit);
        m_shrink->setEnabled(!o.wordWrap); // wrapped text takes more lines instead
        m_align->setCurrentIndex(int(o.hAlign));
        m_valign->setCurrentIndex(int(o.vAlign));
        if (m_format->currentText() != o.format) m_format->setCurrentText(o.format);
        const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
        for (int i = 0; i < 4; ++i)
            m_frame[i]->setChecked(o.frame & sides[i]);
        m_lineWidth->setValue(o.lineWidth);
        m_fill->setChecked(o.fill.isValid());
        m_pictureFile->setText(o.pictureFile);
        m_keepAspect->setChecked(o.keepAspect);
        const double geometry[] = {o.rect.x(), o.rect.y(), o.rect.width(), o.rect.height()};
        for (int i = 0; i < 4; ++i)
            m_geometry[i]->setValue(geometry[i]);

        const bool text = o.kind == ObjectKind::Text;
        const bool picture = o.kind == ObjectKind::Picture;
        // These rows apply only to text objects. m_bold->parentWidget() is the style row that
        // holds bold, italic and wrap.
        for (QWidget* w :
             {static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_font), static_cast<QWidget*>(m_fontSize),
              m_bold->parentWidget(), static_cast<QWidget*>(m_shrink), static_cast<QWidget*>(m_align),
              static_cast<QWidget*>(m_valign), static_cast<QWidget*>(m_format), m_frameRow}) {
            m_objectForm->setRowVisible(w, text);
        }
        // Fill is offered for texts and rectangles, line width for everything but pictures, and
        // the picture file and aspect rows only for pictures.
        m_objectForm->setRowVisible(m_fill, text || o.kind == ObjectKind::Rect);
        m_objectForm->setRowVisible(m_lineWidth, !picture);
        m_objectForm->setRowVisible(m_pictureRow, picture);
        m_objectForm->setRowVisible(m_keepAspect, picture);
    } else if (band >= 0 && band < m_doc.BandCount()) {
        const ReportBand& b = m_doc.Band(band);
        m_panel->setCurrentIndex(1);
        // findData maps the band's kind back to its row. A kind missing from kAllBandKinds would
        // give -1 and leave the combo empty.
        m_bandKind->setCurrentIndex(m_bandKind->findData(int(b.kind)));
        if (m_bandName->text() != b.name) m_bandName->setText(b.name);
        m_bandHeight->setValue(b.height);
        if (m_bandDataSet->text() != b.dataSet) m_bandDataSet->setText(b.dataSet);
        m_everyPage->setChecked(b.everyPage);
        m_firstPage->setChecked(b.onFirstPage);
        m_repeat->setChecked(b.repeatOnNewPage);
        m_stretch->setChecked(b.stretch);
        // The data set row is shown only for detail data, the every-page and first-page options
        // only for page header and footer bands, and repeat only for data headers.
        const bool pageBand = b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter;
        m_bandForm->setRowVisible(m_bandDataSet, b.kind == BandKind::DetailData);
        m_bandForm->setRowVisible(m_everyPage, pageBand);
        m_bandForm->setRowVisible(m_firstPage, pageBand);
        m_bandForm->setRowVisible(m_repeat, b.kind == BandKind::DataHeader);
        // Page footers keep their height: the body above them is measured before printing.
        m_bandForm->setRowVisible(m_stretch, b.kind != BandKind::PageFooter);
    } else {
        const ReportTemplate& t = m_doc.Template();
        m_panel->setCurrentIndex(0);
        if (m_title->text() != t.title) m_title->setText(t.title);
        m_paper->setCurrentText(t.page.size);
        // PaperSize gives the effective size, so a named paper shows its real width and height in
        // the spin boxes even though those rows are hidden.
        const QSizeF paper = t.page.PaperSize();
        m_paperWidth->setValue(paper.width());
        m_paperHeight->setValue(paper.height());
        const bool custom = t.page.size == u"Custom"_s;
        m_pageForm->setRowVisible(m_paperWidth, custom);
        m_pageForm->setRowVisible(m_paperHeight, custom);
        m_orientation->setCurrentIndex(t.page.landscape ? 1 : 0);
        const double margins[] = {t.page.marginLeft, t.page.marginTop, t.page.marginRight,
                                  t.page.marginBottom};
        for (int i = 0; i < 4; ++i)
            m_margins[i]->setValue(margins[i]);
    }
    // Delete is enabled when an object exists or any band index is selected.
    const bool selected = m_doc.HasObject(ref) || band >= 0;
    if (auto* del = findChild<QAction*>(u"actDelete"_s)) del->setEnabled(selected);
    m_loading = false;
}

// Applies a change to a copy of the selected object and commits it with its merge id. This does
// nothing while the panel is loading or when no object is selected.
void ReportDesigner::EditObject(const std::function<void(ReportObject&)>& change, int mergeId) {
    if (m_loading) return;
    const ObjectRef ref = m_canvas->SelectedObject();
    if (!m_doc.HasObject(ref)) return;
    ReportObject o = m_doc.Object(ref);
    change(o);
    m_doc.ChangeObject(ref, o, mergeId);
}

void ReportDesigner::EditBand(const std::function<void(ReportBand&)>& change) {
    if (m_loading) return;
    const int band = m_canvas->SelectedBand();
    // Band edits apply only when a band alone is selected. If an object is selected, the band
    // panel is not the one shown, and its signals are ignored.
    if (band < 0 || band >= m_doc.BandCount() || m_canvas->SelectedObject().IsValid()) return;
    ReportBand b = m_doc.Band(band);
    change(b);
    m_doc.ChangeBand(band, b);
}

// Page edits always apply to the template's page, whatever is selected, except while loading.
void ReportDesigner::EditPage(const std::function<void(PageSetup&)>& change) {
    if (m_loading) return;
    PageSetup page = m_doc.Template().page;
    change(page);
    m_doc.ChangePage(page);
}

// Rebuilds the tree only when the entries differ from the last list, so ordinary edits do not
// collapse it or lose its scroll position. A new group row starts whenever an entry's group
// differs from the previous entry's, so a group whose entries were not adjacent would appear more
// than once.
void ReportDesigner::FillFieldList() {
    const QList<FieldEntry> entries = TemplateFields(m_source, m_doc.Template());
    if (entries == m_listed) return;
    m_listed = entries;
    m_fields->clear();
    QTreeWidgetItem* group = nullptr;
    for (const FieldEntry& e : entries) {
        if (!group || group->text(0) != e.group) {
            group = new QTreeWidgetItem(m_fields, {e.group});
            group->setExpanded(true);
        }
        auto* item = new QTreeWidgetItem(group, {e.text});
        item->setData(0, Qt::UserRole, e.expression);
        item->setToolTip(0, e.text);
    }
}

// Inserts at the cursor of the object panel's text box, which holds the selected text object. The
// textChanged handler then writes the new text into the document as a merged text edit. The method
// returns false, with a message, when no text object is selected.
bool ReportDesigner::InsertField(const QString& expression) {
    const ObjectRef ref = m_canvas->SelectedObject();
    if (!m_doc.HasObject(ref) || m_doc.Object(ref).kind != ObjectKind::Text) {
        TheReportHooks().message(this, u"请先选中一个文本对象，再双击要插入的字段。"_s);
        return false;
    }
    m_text->insertPlainText(expression);
    m_text->setFocus();
    return true;
}

void ReportDesigner::UpdateTitle() {
    const QString file = m_doc.FileName().isEmpty() ? u"未命名"_s : QFileInfo(m_doc.FileName()).fileName();
    setWindowTitle(u"报表设计 - %1%2"_s.arg(file, m_doc.IsModified() ? u" *"_s : QString()));
}

// This is the folder of the current file, or the start folder given by the caller before the first
// save. Either can be empty.
QString ReportDesigner::TemplateFolder() const {
    return m_doc.FileName().isEmpty() ? m_startFolder : QFileInfo(m_doc.FileName()).absolutePath();
}

// Replaces the document's template and file name. A later undo does not return to a previous
// template.
void ReportDesigner::StartWith(const ReportTemplate& report, const QString& fileName) {
    m_doc.Reset(report, fileName);
}

// A modified template prompts first. "Yes" followed by a failed or cancelled save aborts the open,
// while "No" continues and discards the changes. A cancelled file dialog or a load error returns
// false, and the load error is shown.
bool ReportDesigner::OpenClick() {
    if (m_doc.IsModified() &&
        TheReportHooks().askYesNo(this, u"报表模板已修改，是否先保存？"_s, u"保存确认"_s) && !SaveClick())
        return false;
    const QString path =
        TheReportHooks().chooseOpenFile(this, u"打开报表模板"_s, TemplateFolder(), u"报表模板 (*.frf)"_s);
    if (path.isEmpty()) return false;
    QString error;
    if (!m_doc.Load(path, &error)) {
        TheReportHooks().message(this, error);
        return false;
    }
    return true;
}

bool ReportDesigner::SaveClick() {
    // An unsaved template has no name yet, so saving goes through Save As.
    if (m_doc.FileName().isEmpty()) return SaveAsClick();
    QString error;
    if (!m_doc.Save(m_doc.FileName(), &error)) {
        TheReportHooks().message(this, error);
        return false;
    }
    return true;
}

bool ReportDesigner::SaveAsClick() {
    const QString start = m_doc.FileName().isEmpty() ? u"新报表.frf"_s : m_doc.FileName();
    QString path = TheReportHooks().chooseSaveFile(this, u"报表模板另存为"_s, start, u"报表模板 (*.frf)"_s);
    if (path.isEmpty()) return false;
    // A missing suffix gets ".frf": "月报" becomes "月报.frf", while "月报.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += u".frf"_s;
    QString error;
    if (!m_doc.Save(path, &error)) {
        TheReportHooks().message(this, error);
        return false;
    }
    return true;
}

// The new object goes into the selected band, else the first MasterData band, else band 0. With no
// bands at all, a message is shown and nothing is added.
bool ReportDesigner::AddObjectClick(ObjectKind kind) {
    int band = m_canvas->SelectedBand();
    if (band < 0) {
        for (int b = 0; b < m_doc.BandCount() && band < 0; ++b) {
            if (m_doc.Band(b).kind == BandKind::MasterData) band = b;
        }
        if (band < 0 && m_doc.BandCount() > 0) band = 0;
    }
    if (band < 0) {
        TheReportHooks().message(this, u"请先添加一个区域，再在区域中放置对象。"_s);
        return false;
    }
    const double height = m_doc.Band(band).height;
    ReportObject o;
    o.kind = kind;
    o.name = m_doc.NewObjectName(kind);
    switch (kind) {
    case ObjectKind::Text:
        o.text = u"文本"_s;
        // Sizes are in millimetres and are capped by the band height but kept at least 1. For a
        // text, a band of 8 gives a height of 6, a band of 3 gives 3, and a band of 0 gives 1.
        o.rect = QRectF(0, 0, 30, std::min(6.0, std::max(height, 1.0)));
        break;
    case ObjectKind::Line:
        o.rect = QRectF(0, std::floor(height / 2), 40, 0);
        break;
    case ObjectKind::Rect:
        o.rect = QRectF(0, 0, 30, std::min(10.0, std::max(height, 1.0)));
        break;
    // Uses the same referenced-or-embedded rule as ChoosePicture. Cancelling the file dialog or
    // failing to read the file adds nothing.
    case ObjectKind::Picture: {
        const QString path = TheReportHooks().chooseOpenFile(this, u"选择图片"_s, TemplateFolder(),
                                                             u"图片 (*.png *.jpg *.jpeg *.bmp *.gif)"_s);
        if (path.isEmpty()) return false;
        const QString folder = TemplateFolder();
        const QString relative = folder.isEmpty() ? QString() : QDir(folder).relativeFilePath(path);
        if (!relative.isEmpty() && !relative.startsWith(u".."_s) && !QDir::isAbsolutePath(relative)) {
            o.pictureFile = relative;
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                TheReportHooks().message(this, u"无法读取图片文件 %1"_s.arg(path));
                return false;
            }
            o.pictureData = file.readAll();
        }
        o.rect = QRectF(0, 0, 30, std::min(20.0, std::max(height, 1.0)));
        break;
    }
    }
    // The new object is selected at once, so the panel switches to it.
    const ObjectRef ref = m_doc.AddObject(band, o);
    m_canvas->SelectObject(ref);
    return true;
}

void ReportDesigner::AddBandClick(BandKind kind) {
    ReportBand b;
    b.kind = kind;
    b.name = m_doc.NewBandName(kind);
    b.height = DefaultBandHeight(kind);
    // A new detail band is bound to the source's first data set, when a source with data sets is
    // present.
    if (kind == BandKind::DetailData && m_source && !m_source->DataSetNames().isEmpty()) {
        b.dataSet = m_source->DataSetNames().first();
    }
    m_canvas->SelectBand(m_doc.AddBand(b));
}

// The selection moves before the removal: to the object's band when an object is deleted, or to
// nothing when a band is deleted. The `changed` signal from the removal then reloads the panel
// against a selection that still exists.
void ReportDesigner::DeleteClick() {
    const ObjectRef ref = m_canvas->SelectedObject();
    if (m_doc.HasObject(ref)) {
        m_canvas->SelectBand(ref.band);
        m_doc.RemoveObject(ref);
        return;
    }
    const int band = m_canvas->SelectedBand();
    if (band >= 0) {
        m_canvas->SelectBand(-1);
        m_doc.RemoveBand(band);
    }
}

// Previews the unsaved template. A local Report is assigned from the data source, when there is
// one, and given the current template and file name, so the preview shows the current data with
// the current edits.
void ReportDesigner::PreviewClick() {
    Report preview;
    if (m_source) preview = *m_source;
    preview.SetTemplate(m_doc.Template(), m_doc.FileName());
    ShowReport(preview, this);
}

// Accepting, rejecting, Esc and closing the window all end here. "Yes" followed by a failed or
// cancelled save keeps the dialog open, and "No" closes it and discards the changes.
void ReportDesigner::done(int result) {
    if (m_doc.IsModified()) {
        if (TheReportHooks().askYesNo(this, u"报表模板已修改，是否保存？"_s, u"保存确认"_s) && !SaveClick())
            return;
    }
    QDialog::done(result);
}

// Opens the designer on the report's template and file, using the report's data for the field
// list, new detail bands and preview. The designer keeps a pointer to `report` and lives only for
// this call.
void DesignReport(const Report& report, QWidget* parent, const QString& startFolder) {
    ReportDesigner designer(parent);
    designer.SetStartFolder(startFolder);
    designer.StartWith(report.Template(), report.FileName());
    designer.SetDataSource(&report);
    TheReportHooks().showModal(&designer);
}

} // namespace tev
