/*
 * Makes Enter in an editor window move to the next input field in tab order, and press the store
 * button after the last field. Ctrl+Enter presses the store button from any control that has the
 * filter. One EnterKeys filter, owned by the editor, is installed on every child that can take
 * focus. It walks the focus chain with the same field test that InputFields uses to list the
 * window's fields. Also asks whether to abandon changes, with No as the default answer.
 */
#include "ui/EditorKeys.h"

#include "ui/Ui.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

bool IsMultiLine(const QWidget* w) {
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// A control that takes typed input, as a field of its own: the line inside a drop-down list or a
// date box belongs to that box, and a cell editor to its list.
bool IsField(const QWidget* w, const QWidget* window) {
    // The climb stops at the window, and any combo box, spin box or item view on the way makes the
    // control part of that box.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return false;
    // Read-only line edits, spin boxes and text boxes do not count. A combo box counts whether it
    // is editable or not.
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (qobject_cast<const QComboBox*>(w)) return true;
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return !s->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    return false;
}

bool TakesInput(const QWidget* w, const QWidget* window) {
    // A field is skipped when disabled, hidden within the window, or unreachable by Tab.
    return IsField(w, window) && w->isEnabled() && w->isVisibleTo(window) &&
           (w->focusPolicy() & Qt::TabFocus);
}

class EnterKeys : public QObject {
public:
    EnterKeys(QWidget* editor, QAbstractButton* store) : QObject(editor), m_editor(editor), m_store(store) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        // The keypad flag is dropped so keypad Enter and Ctrl with keypad Enter act like the main
        // keys.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::ControlModifier) {
            Store();
            return true;
        }
        // Multi-line boxes keep Enter for line breaks, and controls that are not fields, such as
        // buttons, keep their own Enter handling.
        if (modifiers != Qt::NoModifier || !IsField(widget, m_editor) || IsMultiLine(widget)) return false;
        // With the drop-down open, Enter chooses the item instead of moving on.
        if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && combo->view()->isVisible())
            return false;
        MoveOn(widget);
        return true;
    }

private:
    // The next field in tab order, or the store after the last one. The chain of focus starts
    // after the window itself and ends at it.
    void MoveOn(QWidget* from) {
        // The walk ends at the editor itself, which the chain returns to after its last widget, so
        // it cannot loop.
        for (QWidget* w = from->nextInFocusChain(); w && w != m_editor; w = w->nextInFocusChain()) {
            if (TakesInput(w, m_editor)) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
        Store();
    }

    void Store() {
        // A store button that is disabled, hidden or already deleted does nothing.
        if (m_store && m_store->isEnabled() && m_store->isVisibleTo(m_editor)) m_store->click();
    }

    QWidget* m_editor;
    // QPointer turns to null if the button is deleted before the editor.
    QPointer<QAbstractButton> m_store;
};

} // namespace

void InstallEnterKeys(QWidget* editor, QAbstractButton* store) {
    // The editor owns the filter. Only children existing at this call get it, so widgets added
    // later do not react to Enter.
    auto* keys = new EnterKeys(editor, store);
    for (QWidget* w : editor->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(keys);
}

bool AskAbandonChanges(QWidget* editor) {
    return TheUi().AskYesNo(editor, u"是否放弃所做的修改？"_s, u"放弃修改"_s, DefaultAnswer::No);
}

QList<QWidget*> InputFields(QWidget* window) {
    QList<QWidget*> fields;
    // The fields come in focus-chain order, starting after the window and stopping when the chain
    // returns to it.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (TakesInput(w, window)) fields << w;
    return fields;
}

} // namespace tev
