#pragma once
// One line per failure on the standard error stream, prefixed with its area
// ("window: ", "tab: ", "reparent: ", "ghost: ", ...).

#include <QString>

namespace orvel {
void diag(const char* area, const QString& text);
}
