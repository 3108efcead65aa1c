/*
 * Makes the controls every editor is built from, so their sizes, fonts and behaviour match from
 * editor to editor. Each maker sets the new widget's parent, so the widget is deleted with the
 * editor. It also sets an object name, which is how TForm::Control finds the widget again.
 * PlaceUnderBanner sizes the window from what the layout holds at the call, so it runs once the
 * fields are in.
 */
#include "ui/EditorWidgets.h"

#include "domain/Periods.h"
#include "ui/Form.h"
#include "ui/Ui.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

QLabel* FieldLabel(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QComboBox* FieldCombo(QWidget* parent, const QString& name, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    // Typed text stays as the current text, but Enter never appends it to the list.
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    // The size hint is 6 characters plus the icon, not the longest item, so long entries do not
    // widen the box.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(6);
    return c;
}

QLineEdit* FieldEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QDateEdit* FieldDate(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    // Year, month and day without leading zeros, the same pattern ConfirmFarDate uses in its
    // question.
    d->setDisplayFormat(u"yyyy-M-d"_s);
    return d;
}

void PlaceUnderBanner(QWidget* editor, QLabel* banner, QLayout* body, int width) {
    auto* page = new QVBoxLayout(editor);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(banner);
    page->addLayout(body);
    // The height is fixed from the size hint at this moment, so fields added after the call do not
    // grow the window.
    editor->setFixedSize(width, editor->sizeHint().height());
}

QPushButton* EditorButton(QWidget* parent, const QString& name, const QString& text, EditorIcon icon) {
    auto* b = new QPushButton(DrawEditorIcon(icon, 20), text, parent);
    b->setObjectName(name);
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(96, 32);
    b->setFont(HeiFont(10));
    // The button never takes the dialog's default role, so Enter in a field does not press it.
    b->setAutoDefault(false);
    return b;
}

QToolButton* BannerButton(QWidget* banner, const QString& name, QAction* action, int x, int edge,
                          int iconSize) {
    auto* b = new QToolButton(banner);
    b->setObjectName(name);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIconSize(QSize(iconSize, iconSize));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // The button is centred vertically from the banner's height at this call. A banner 60 high and
    // an edge of 40 put its top at 10.
    b->setGeometry(x, (banner->height() - edge) / 2, edge, edge);
    b->setStyleSheet(u"QToolButton { background: rgba(255,255,255,150); border: 1px solid"
                     " rgba(255,255,255,200); border-radius: 6px; }"
                     "QToolButton:hover { background: rgba(255,255,255,220); }"_s);
    return b;
}

bool ConfirmFarDate(QWidget* parent, QDate date, QDate working) {
    // Dates within a year of the working date store without asking.
    if (!MoreThanAYearFrom(date, working)) return true;
    const QString format = u"yyyy-M-d"_s;
    return TheUi().AskYesNo(parent,
                            u"单据日期%1与当前日期%2相差一年以上，确定要保存吗？"_s.arg(
                                date.toString(format), working.toString(format)),
                            u"日期确认"_s, DefaultAnswer::No);
}

} // namespace tev
