#pragma once
// Hands a web or mail address to the desktop's default handler.

#include <QUrl>

namespace orvel {
// Runs xdg-open with the address as its only argument (no shell). Answers
// false when it could not be started.
bool openExternally(const QUrl& url);
}  // namespace orvel
