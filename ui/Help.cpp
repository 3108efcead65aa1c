/*
 * Builds the help page path under ProgramDir and opens the page through the desktop. Each failure
 * shows a warning naming the path and returns false.
 */
#include "ui/Help.h"

#include "ui/Globals.h"
#include "ui/Ui.h"

#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tev {

QString HelpPagePath() {
    return ProgramDir + u"help/index.html"_s;
}

bool OpenHelpPage(QWidget* parent) {
    const QString path = HelpPagePath();
    // isFile is false for a folder of that name as well as for nothing at all.
    if (!QFileInfo(path).isFile()) {
        TheUi().Message(parent, u"找不到使用说明文件：%1\n请重新安装本软件。"_s.arg(path), ProgramTitle,
                        MsgIcon::Warning);
        return false;
    }
    if (!TheUi().OpenUrl(QUrl::fromLocalFile(path))) {
        TheUi().Message(parent, u"无法打开使用说明文件：%1\n请用浏览器打开该文件。"_s.arg(path), ProgramTitle,
                        MsgIcon::Warning);
        return false;
    }
    return true;
}

} // namespace tev
