#pragma once
// The one seam between the windows and the desktop: message boxes, Yes/No questions,
// modal windows, file dialogs, the shell and today's date. The program installs the Qt
// implementation; tests install a scripted one that answers every prompt.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QUrl>

class QDialog;
class QWidget;

namespace tev {

enum class MsgIcon { None, Information, Warning, Error };

// The answer a question's default button gives, the one Enter picks. Yes where Yes only
// confirms what the user has just asked for (store this password, delete this record); No where
// the question warns of more than that or of a likely slip (drop what was typed: see EditorKeys).
enum class DefaultAnswer { No, Yes };

class Ui {
public:
    virtual ~Ui() = default;

    // A message box with one OK button. An empty caption means the program's title.
    virtual void Message(QWidget* parent, const QString& text, const QString& caption = {},
                         MsgIcon icon = MsgIcon::None) = 0;
    // A Yes/No question; true for Yes. Enter gives the default answer.
    bool AskYesNo(QWidget* parent, const QString& text, const QString& caption,
                  DefaultAnswer byDefault = DefaultAnswer::No) {
        return Ask(parent, text, caption, byDefault);
    }
    // What each seam implements; the windows call AskYesNo.
    virtual bool Ask(QWidget* parent, const QString& text, const QString& caption,
                     DefaultAnswer byDefault) = 0;
    // Shows a window modally and returns its result (QDialog::Accepted for OK). A TForm
    // is set up first (FormShow); a form that closes itself during set-up is not shown.
    virtual int ShowModal(QDialog* form) = 0;
    // File dialogs; an empty result means the user cancelled.
    virtual QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& startPath,
                                   const QString& filter) = 0;
    virtual QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& startPath,
                                   const QString& filter) = 0;
    // A folder to write files into (made when missing); empty when the user cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& caption, const QString& startPath) = 0;
    // Opens a folder or address with the desktop; false when nothing could open it.
    virtual bool OpenUrl(const QUrl& url) = 0;
    virtual QDate Today() = 0;
    // The local date and time now (names and times of the automatic backups).
    virtual QDateTime Now();
};

// The installed seam. Install returns the previous one (which stays owned by its installer).
Ui& TheUi();
Ui* InstallUi(Ui* ui);

// The desktop implementation.
class QtUi : public Ui {
public:
    void Message(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon) override;
    bool Ask(QWidget* parent, const QString& text, const QString& caption, DefaultAnswer byDefault) override;
    int ShowModal(QDialog* form) override;
    QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& startPath,
                           const QString& filter) override;
    QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& startPath,
                           const QString& filter) override;
    QString ChooseFolder(QWidget* parent, const QString& caption, const QString& startPath) override;
    bool OpenUrl(const QUrl& url) override;
    QDate Today() override;
};

// Shorthands used by the windows.
inline void ShowMessage(const QString& text, QWidget* parent = nullptr) {
    TheUi().Message(parent, text);
}

} // namespace tev
