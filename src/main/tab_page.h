#pragma once
// A tab's web page: applies the navigation policy and never opens windows.

#include <QUrl>
#include <QWebEnginePage>

namespace orvel {

class TabPage : public QWebEnginePage {
  Q_OBJECT
 public:
  TabPage(QWebEngineProfile* profile, const QUrl& origin, QObject* parent = nullptr);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  QUrl m_origin;
};

}  // namespace orvel
