#pragma once
// Base of every window: a dialog created once and shown modally again and again;
// each showing sets it up afresh from its public fields (FormShow).

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>

class QLabel;
class QPushButton;

namespace tev {

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // Runs FormShow with the result reset; false when the form closed itself while
    // setting up (the caller then does not show it).
    bool RunFormShow();

    // Moves the focus to a control; remembered so that tests can see where it went.
    void FocusControl(QWidget* control);
    QWidget* FocusedControl() const { return m_focused; }

    // The form's own child by object name, or nullptr.
    template <typename T = QWidget> T* Control(const QString& name) const { return findChild<T*>(name); }

    void done(int result) override;

    // Leaving without storing: 取消, Escape and the title bar's close button all come here.
    // A window that has something to lose asks first (MayAbandon) and stays open on No.
    void Cancel();

    // The line "该记录已被其他电脑修改" an editor shows once another PC on the same server
    // stored a change of the record it shows (or deleted it), before the user stores over it.
    // Hidden until then; the editor places it.
    QLabel* ChangedElsewhereLine();
    // "修改记录": opens the log of changes of the record the window shows (WatchRecord), shown
    // only while it shows a stored record of the books. Hidden until then; the editor places it.
    QPushButton* HistoryButton();

    // A window to read at length: resizable and maximisable from its title bar, with a size
    // grip, never smaller than minimum, starting at start (within a 1366×768 screen).
    void MakeResizable(QSize minimum, QSize start);

protected:
    // The record the window shows, by its table and key, watched until the window closes or
    // shows another one; key 0 for a new record, which no other PC can have changed.
    void WatchRecord(const QString& table, qint64 key);
    virtual void FormShow() {}
    // Whether the window may close without storing; an editor with changes asks. True by default.
    virtual bool MayAbandon() { return true; }
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> m_focused;
    QLabel* m_changedLine = nullptr;
    QPushButton* m_history = nullptr;
    QString m_historyTable;
    qint64 m_historyKey = 0;
    QString m_watched; // "Bill:123": the record as other PCs' notices name it
    QMetaObject::Connection m_watching;
    bool m_doneDuringShow = false;
    bool m_inShow = false;
};

// Enables a control, or disables it with the reason in its tooltip: a greyed button always
// says why it cannot be used now. The control's own tooltip comes back once it is enabled.
void SetAvailable(QWidget* control, bool available, const QString& whyNot);

// The fonts of the windows: a Song/Ming face for text, a Hei face for titles.
QFont SongFont(int pointSize = 9);
QFont HeiFont(int pointSize = 9, bool bold = false);

} // namespace tev
