// The desktop's question box: Enter gives the question's default answer, Escape always No.

#include "ui/Ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// The test answers a modal AskYesNo through a zero-delay timer, which fires inside the box's own
// event loop, finds the visible message box, records its default button and presses the key.
TEST(QuestionBox, EnterGivesTheDefaultAnswerAndEscapeNo) {
    // Each case gives the default answer passed in, the key pressed, and the result AskYesNo must
    // return. Escape yields false under either default.
    const struct {
        DefaultAnswer byDefault;
        Qt::Key key;
        bool answer;
    } cases[] = {
        {DefaultAnswer::Yes, Qt::Key_Return, true},
        {DefaultAnswer::No, Qt::Key_Return, false},
        {DefaultAnswer::Yes, Qt::Key_Escape, false},
        {DefaultAnswer::No, Qt::Key_Escape, false},
    };
    QtUi desktop;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.byDefault == DefaultAnswer::Yes ? "Yes" : "No") + " default, key " +
                     std::to_string(int(c.key)));
        QString defaultButton;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
            if (!box) return;
            seen = true;
            // The default button is read before the key press, because the key closes the box.
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
        });
        const bool answer =
            desktop.AskYesNo(nullptr, u"确定要把该密码修改为 k 吗？"_s, u"修改确认"_s, c.byDefault);
        ASSERT_TRUE(seen);
        // The expected texts keep the &Y and &N mnemonic markers.
        EXPECT_EQ(defaultButton, c.byDefault == DefaultAnswer::Yes ? u"是(&Y)"_s : u"否(&N)"_s);
        EXPECT_EQ(answer, c.answer);
    }
}

} // namespace
