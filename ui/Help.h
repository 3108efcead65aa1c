#pragma once
// "使用说明": the help page shipped beside the program (help/index.html, with its pictures),
// opened in the desktop's browser from the disk. Nothing is fetched from the internet.

#include <QString>

class QWidget;

namespace tev {

// ProgramDir + "help/index.html".
QString HelpPagePath();
// Opens the help page; when the file is missing, or nothing on the desktop could open it, says
// so in a message naming the file. False then.
bool OpenHelpPage(QWidget* parent);

} // namespace tev
