#pragma once
// The window seam of the bench programs: it never waits for a person.

#include "bench/BenchSupport.h"
#include "ui/Ui.h"

#include <QDate>
#include <QDialog>

namespace tev::bench {

// Messages and questions are printed, questions answered No, modal windows closed at once;
// a save dialog answers saveTarget, a folder dialog folderTarget.
class BenchUi : public Ui {
public:
    void Message(QWidget*, const QString& text, const QString&, MsgIcon) override {
        std::fprintf(stderr, "message: %s\n", qUtf8Printable(text));
    }
    bool Ask(QWidget*, const QString& text, const QString&, DefaultAnswer) override {
        std::fprintf(stderr, "question: %s\n", qUtf8Printable(text));
        return false;
    }
    int ShowModal(QDialog*) override { return QDialog::Rejected; }
    QString ChooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return saveTarget;
    }
    QString ChooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return folderTarget; }
    bool OpenUrl(const QUrl&) override { return false; }
    QDate Today() override { return today; }

    QDate today = QDate(2026, 12, 10);
    QString saveTarget;
    QString folderTarget;
};

} // namespace tev::bench
