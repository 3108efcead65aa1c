/*
 * A test double of the window seam: each Expect method pushes one Expected onto the back of a
 * queue, and each prompt the code under test raises is recorded in the history and then matched
 * against the front of that queue by Take. A matched expectation supplies the answer: a yes or no,
 * a file path, or an action run on a modal form. When Take fails, a prompt gives a refusal: false,
 * an empty path, or the form's current result. VerifyAllUsed reports the expectations still queued
 * at the end and clears them.
 */
#include "tests/support/ScriptedUi.h"

#include "ui/Form.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tevtest {

namespace {
// Turns a prompt kind into words for failure messages; "?" is returned only for a value outside
// the enumeration.
const char* KindName(Shown::Kind k) {
    switch (k) {
    case Shown::Message:
        return "message";
    case Shown::YesNo:
        return "Yes/No question";
    case Shown::Modal:
        return "modal window";
    case Shown::SaveFile:
        return "save-file dialog";
    case Shown::OpenFile:
        return "open-file dialog";
    case Shown::Folder:
        return "folder dialog";
    case Shown::OpenUrl:
        return "address to open";
    }
    return "?";
}
} // namespace

ScriptedUi& ScriptedUi::ExpectMessage(const QString& text) {
    m_expected.push_back(Make(Shown::Message, text));
    return *this;
}

// Only this overload sets checkCaption, so the one-argument form compares the text alone.
ScriptedUi& ScriptedUi::ExpectMessage(const QString& text, const QString& caption, tev::MsgIcon icon) {
    Expected e = Make(Shown::Message, text);
    e.checkCaption = true;
    e.caption = caption;
    e.icon = icon;
    m_expected.push_back(e);
    return *this;
}

ScriptedUi& ScriptedUi::ExpectYesNo(const QString& text, const QString& caption, bool answer) {
    Expected e = Make(Shown::YesNo, text);
    e.checkCaption = true;
    e.caption = caption;
    e.answer = answer;
    m_expected.push_back(e);
    return *this;
}

// Builds the expectation through the three-argument form, then sets the default on the entry just
// pushed; Ask compares the default button only when it is set.
ScriptedUi& ScriptedUi::ExpectYesNo(const QString& text, const QString& caption, bool answer,
                                    tev::DefaultAnswer byDefault) {
    ExpectYesNo(text, caption, answer);
    m_expected.back().byDefault = byDefault;
    return *this;
}

ScriptedUi& ScriptedUi::ExpectModal(const QString& formName, std::function<void(QDialog*)> act) {
    Expected e = Make(Shown::Modal, formName);
    e.act = std::move(act);
    m_expected.push_back(e);
    return *this;
}

ScriptedUi& ScriptedUi::ExpectSaveFile(const QString& answer) {
    Expected e = Make(Shown::SaveFile, QString());
    e.file = answer;
    m_expected.push_back(e);
    return *this;
}

ScriptedUi& ScriptedUi::ExpectOpenFile(const QString& answer) {
    Expected e = Make(Shown::OpenFile, QString());
    e.file = answer;
    m_expected.push_back(e);
    return *this;
}

ScriptedUi& ScriptedUi::ExpectFolder(const QString& answer) {
    Expected e = Make(Shown::Folder, QString());
    e.file = answer;
    m_expected.push_back(e);
    return *this;
}

ScriptedUi& ScriptedUi::ExpectOpenUrl(bool answer) {
    Expected e = Make(Shown::OpenUrl, QString());
    e.answer = answer;
    m_expected.push_back(e);
    return *this;
}

std::vector<QString> ScriptedUi::Messages() const {
    std::vector<QString> out;
    for (const Shown& s : m_history)
        if (s.kind == Shown::Message) out.push_back(s.text);
    return out;
}

// Each leftover expectation becomes its own failure; clearing afterwards keeps a second call from
// reporting the same ones again.
void ScriptedUi::VerifyAllUsed() {
    for (const Expected& e : m_expected)
        ADD_FAILURE() << "expected " << KindName(e.kind) << " never came: " << e.text.toStdString();
    m_expected.clear();
}

// The front entry is popped even when its kind differs, so a mismatch uses it up and the next
// prompt is compared with the entry after it. On false the caller ignores out.
bool ScriptedUi::Take(Shown::Kind kind, const QString& what, Expected& out) {
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << what.toStdString();
        return false;
    }
    out = m_expected.front();
    m_expected.pop_front();
    if (out.kind != kind) {
        ADD_FAILURE() << "expected " << KindName(out.kind) << " \"" << out.text.toStdString() << "\" but got "
                      << KindName(kind) << ": " << what.toStdString();
        return false;
    }
    return true;
}

void ScriptedUi::Message(QWidget*, const QString& text, const QString& caption, tev::MsgIcon icon) {
    // Recorded before Take, so History also shows prompts that were unexpected.
    m_history.push_back({Shown::Message, text, caption, icon, {}});
    Expected e;
    if (!Take(Shown::Message, text, e)) return;
    EXPECT_EQ(e.text.toStdString(), text.toStdString()) << "message text";
    if (e.checkCaption) {
        EXPECT_EQ(e.caption.toStdString(), caption.toStdString())
            << "caption of message " << text.toStdString();
        EXPECT_EQ(int(e.icon), int(icon)) << "icon of message " << text.toStdString();
    }
}

bool ScriptedUi::Ask(QWidget*, const QString& text, const QString& caption, tev::DefaultAnswer byDefault) {
    m_history.push_back({Shown::YesNo, text, caption, tev::MsgIcon::None, {}, byDefault});
    Expected e;
    // An unexpected or mismatched question is answered No.
    if (!Take(Shown::YesNo, text, e)) return false;
    EXPECT_EQ(e.text.toStdString(), text.toStdString()) << "question text";
    EXPECT_EQ(e.caption.toStdString(), caption.toStdString()) << "question caption";
    if (e.byDefault) {
        auto name = [](tev::DefaultAnswer a) {
            return std::string(a == tev::DefaultAnswer::Yes ? "Yes" : "No");
        };
        EXPECT_EQ(name(*e.byDefault), name(byDefault)) << "default button of question " << text.toStdString();
    }
    return e.answer;
}

int ScriptedUi::ShowModal(QDialog* form) {
    m_history.push_back({Shown::Modal, form->objectName(), {}, tev::MsgIcon::None, {}});
    Expected e;
    const bool expected = Take(Shown::Modal, form->objectName(), e);
    if (expected) {
        EXPECT_EQ(e.text.toStdString(), form->objectName().toStdString()) << "modal window";
    }
    // Starts out rejected, so a form that no act closes, or an unexpected one, returns Rejected
    // instead of blocking.
    form->setResult(QDialog::Rejected);
    // Only forms of the program's own form class run their show-time setup here; other dialogs go
    // straight to the act.
    if (auto* f = dynamic_cast<tev::TForm*>(form)) {
        if (!f->RunFormShow()) return f->result(); // closed itself while setting up
    }
    // The name was already compared above; testing it again keeps an act from running on a window
    // of another name, whose mismatch has already been reported.
    if (expected && e.act && e.text == form->objectName()) {
        try {
            e.act(form);
        } catch (const std::exception& ex) {
            ADD_FAILURE() << ex.what();
        }
    }
    return form->result();
}

QString ScriptedUi::ChooseSaveFile(QWidget*, const QString& caption, const QString& startPath,
                                   const QString&) {
    m_history.push_back({Shown::SaveFile, caption, {}, tev::MsgIcon::None, startPath});
    Expected e;
    return Take(Shown::SaveFile, caption, e) ? e.file : QString();
}

QString ScriptedUi::ChooseOpenFile(QWidget*, const QString& caption, const QString& startPath,
                                   const QString&) {
    m_history.push_back({Shown::OpenFile, caption, {}, tev::MsgIcon::None, startPath});
    Expected e;
    return Take(Shown::OpenFile, caption, e) ? e.file : QString();
}

QString ScriptedUi::ChooseFolder(QWidget*, const QString& caption, const QString& startPath) {
    m_history.push_back({Shown::Folder, caption, {}, tev::MsgIcon::None, startPath});
    Expected e;
    return Take(Shown::Folder, caption, e) ? e.file : QString();
}

bool ScriptedUi::OpenUrl(const QUrl& url) {
    m_history.push_back({Shown::OpenUrl, url.toString(), {}, tev::MsgIcon::None, {}});
    // Set before Take, so tests can read the address even when opening it was not expected.
    lastUrl = url;
    Expected e;
    return Take(Shown::OpenUrl, url.toString(), e) ? e.answer : false;
}

} // namespace tevtest
