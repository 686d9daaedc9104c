#pragma once
// Printing a tab's page through the system print dialog.

namespace orvel {
class Shell;
void registerPrintCommands(Shell& shell);
}  // namespace orvel
