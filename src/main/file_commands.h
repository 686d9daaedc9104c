#pragma once
// Commands that move files between the page and the computer: staged open
// requests, the Open and Save dialogs, and showing a file in its folder.

namespace orvel {
class Shell;
void registerFileCommands(Shell& shell);
}  // namespace orvel
