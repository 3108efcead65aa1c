/*
 * Base of every window. RunFormShow wraps FormShow in flags, so a done() during setup is noticed.
 * Every way out without storing (取消, Escape, the close button) passes MayAbandon. WatchRecord
 * binds the window to one record, shows the history button for logged tables and connects once to
 * the database's ChangedElsewhere notice. That notice is compared against m_watched until done
 * clears it.
 */
#include "ui/Form.h"

#include "data/Database.h"
#include "domain/AuditLog.h"
#include "ui/Globals.h"
#include "ui/Shell.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace tev {

TForm::TForm(QWidget* parent) : QDialog(parent) {
    setFont(SongFont());
}

bool TForm::RunFormShow() {
    // A result left from the last showing must not carry into this one.
    setResult(QDialog::Rejected);
    m_doneDuringShow = false;
    m_inShow = true;
    FormShow();
    m_inShow = false;
    return !m_doneDuringShow;
}

void TForm::FocusControl(QWidget* control) {
    m_focused = control;
    if (control) control->setFocus(Qt::OtherFocusReason);
}

void TForm::done(int result) {
    // Cleared so that notices arriving after the close no longer show the line; the connection
    // itself stays for the form's life.
    if (m_inShow) m_doneDuringShow = true;
    m_watched.clear();
    QDialog::done(result);
}

QLabel* TForm::ChangedElsewhereLine() {
    if (!m_changedLine) {
        // Made on the first call and parented to the form; every later call returns the same
        // label.
        m_changedLine = new QLabel(u"该记录已被其他电脑修改"_s, this);
        m_changedLine->setObjectName(u"ChangedElsewhereLine"_s);
        m_changedLine->setStyleSheet(u"color: #c00000;"_s);
        m_changedLine->hide();
    }
    return m_changedLine;
}

namespace {

// The kind of the log of changes a table's records are, when they are logged.
std::optional<AuditKind> LoggedKind(const QString& table) {
    // Table names must match exactly, case included; any other name gives nullopt and so no
    // history button.
    if (table == u"Bill"_s) return AuditKind::Bill;
    if (table == u"MoneyTable"_s) return AuditKind::Voucher;
    if (table == u"Customer"_s) return AuditKind::Customer;
    if (table == u"Account"_s) return AuditKind::Account;
    if (table == u"Agency"_s) return AuditKind::Agency;
    return std::nullopt;
}

} // namespace

QPushButton* TForm::HistoryButton() {
    if (!m_history) {
        m_history = new QPushButton(u"修改记录"_s, this);
        m_history->setObjectName(u"HistoryButton"_s);
        m_history->setAutoDefault(false);
        m_history->setToolTip(u"查看本记录的新增、修改记录"_s);
        m_history->hide();
        connect(m_history, &QPushButton::clicked, this, [this] {
            // For a new record (key 0) or an unlogged table, a click does nothing.
            if (const std::optional<AuditKind> kind = LoggedKind(m_historyTable); kind && m_historyKey > 0)
                TheShell().ShowHistory(*kind, m_historyKey, windowTitle());
        });
    }
    return m_history;
}

void TForm::WatchRecord(const QString& table, qint64 key) {
    // Table "Bill" with key 123 gives "Bill:123"; key 0 gives an empty string, which no notice
    // matches.
    m_watched = key > 0 ? u"%1:%2"_s.arg(table).arg(key) : QString();
    m_historyTable = table;
    m_historyKey = key;
    // Only an editor that placed the button shows it.
    if (m_history) m_history->setVisible(key > 0 && LoggedKind(table));
    // A notice about the previous record no longer applies to this one.
    ChangedElsewhereLine()->hide();
    // m_watching tests true once connected, so the handler is attached once per form however often
    // the record changes.
    if (m_watching) return;
    m_watching = connect(&Db(), &Database::ChangedElsewhere, this, [this](const QStringList& records) {
        if (!m_watched.isEmpty() && records.contains(m_watched)) ChangedElsewhereLine()->show();
    });
}

void TForm::Cancel() {
    if (MayAbandon()) reject();
}

void TForm::keyPressEvent(QKeyEvent* event) {
    // Escape goes through Cancel, because QDialog's own handling would reject without asking
    // MayAbandon.
    if (event->matches(QKeySequence::Cancel)) {
        Cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A close the window does itself (done) never comes here: only the user's.
void TForm::closeEvent(QCloseEvent* event) {
    if (!MayAbandon()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QFont SongFont(int pointSize) {
    QFont f(u"AR PL UMing CN"_s, pointSize);
    // The second family supplies the glyphs when the first is not installed or lacks them.
    f.setFamilies({u"AR PL UMing CN"_s, u"WenQuanYi Micro Hei"_s});
    return f;
}

QFont HeiFont(int pointSize, bool bold) {
    QFont f(u"WenQuanYi Micro Hei"_s, pointSize);
    f.setBold(bold);
    return f;
}

void SetAvailable(QWidget* control, bool available, const QString& whyNot) {
    static const char* const kOwnTip = "tevOwnToolTip";
    // The control's own tooltip is recorded only the first time. A tooltip set directly later is
    // replaced by the recorded one on the next enable.
    if (!control->property(kOwnTip).isValid()) control->setProperty(kOwnTip, control->toolTip());
    control->setEnabled(available);
    control->setToolTip(available ? control->property(kOwnTip).toString() : whyNot);
}

void TForm::MakeResizable(QSize minimum, QSize start) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(minimum);
    resize(start);
}

} // namespace tev
