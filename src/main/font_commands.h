#pragma once

namespace orvel {
class Shell;
void registerFontCommands(Shell& shell);
}  // namespace orvel
