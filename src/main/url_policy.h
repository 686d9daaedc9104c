#pragma once
// What a tab web view may load. Only our own origin loads in the view;
// web and mail links go to the system's handler; everything else is refused.

#include <QUrl>

namespace orvel {

enum class NavAction { Load, Refuse, OpenExternally };

// True when `url` has exactly the scheme, host and port of `origin`.
bool isOwnOrigin(const QUrl& url, const QUrl& origin);

// Decision for a navigation of the top frame or of a frame inside the page.
NavAction navigationAction(const QUrl& url, const QUrl& origin, bool mainFrame);

// Decision for a request to open a new window: never a web view window.
NavAction newWindowAction(const QUrl& url, const QUrl& origin);

}  // namespace orvel
