#pragma once
// Commands that move files between the page and the computer: staged open
// requests, the Open and Save dialogs, and showing a file in its folder.

#include <QString>

namespace orvel {
class Shell;
void registerFileCommands(Shell& shell);
// A native dialog's caption in the menu language ("ko" or English).
QString caption(const QString& lang, const char* en, const char* ko);
}  // namespace orvel
