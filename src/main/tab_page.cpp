#include "tab_page.h"

#include "external_opener.h"
#include "url_policy.h"

#include <QWebEngineNewWindowRequest>

namespace orvel {

TabPage::TabPage(QWebEngineProfile* profile, const QUrl& origin, QObject* parent)
    : QWebEnginePage(profile, parent), m_origin(origin) {
  // Links with a new-window target and window.open(): web and mail
  // addresses go to the system's handler; nothing opens a web view window.
  connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
    if (newWindowAction(request.requestedUrl(), m_origin) == NavAction::OpenExternally)
      openExternally(request.requestedUrl());
  });
}

bool TabPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  switch (navigationAction(url, m_origin, isMainFrame)) {
    case NavAction::Load:
      return true;
    case NavAction::OpenExternally:
      openExternally(url);
      return false;
    case NavAction::Refuse:
      return false;
  }
  return false;
}

}  // namespace orvel
