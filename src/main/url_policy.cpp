/*
 * Decides whether a URL loads in the tab, goes to the system's handler or is refused. Both
 * decisions test for the own origin first; after that, only a frame inside the page may still load
 * documents the page made itself.
 */
#include "url_policy.h"

namespace orvel {
namespace {

bool isExternalScheme(const QString& scheme) {
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("mailto");
}

// Frames the page makes itself: blank and srcdoc documents, and blob: or
// data: documents. A blob: URL carries the origin that made it.
bool isPageMadeFrame(const QUrl& url, const QUrl& origin) {
  const QString scheme = url.scheme();
  if (scheme == QLatin1String("about"))
    return url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc");
  if (scheme == QLatin1String("data")) return true;
  // The path of a blob: URL is itself a URL, the maker's origin plus an id, so it is parsed again
  // and compared like any other.
  if (scheme == QLatin1String("blob")) return isOwnOrigin(QUrl(url.path()), origin);
  return false;
}

}  // namespace

bool isOwnOrigin(const QUrl& url, const QUrl& origin) {
  // A missing port counts as 80 on both sides, so a written port 80 and no port compare equal.
  return url.isValid() && url.scheme() == origin.scheme() &&
         url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
         url.port(80) == origin.port(80) && url.userInfo().isEmpty();
}

NavAction navigationAction(const QUrl& url, const QUrl& origin, bool mainFrame) {
  if (isOwnOrigin(url, origin)) return NavAction::Load;
  if (!mainFrame) return isPageMadeFrame(url, origin) ? NavAction::Load : NavAction::Refuse;
  return isExternalScheme(url.scheme()) ? NavAction::OpenExternally : NavAction::Refuse;
}

NavAction newWindowAction(const QUrl& url, const QUrl& origin) {
  if (isOwnOrigin(url, origin)) return NavAction::Refuse;
  return isExternalScheme(url.scheme()) ? NavAction::OpenExternally : NavAction::Refuse;
}

}  // namespace orvel
