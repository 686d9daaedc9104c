#pragma once
// The shell: owns the windows and their tab web views, the page server and
// the command table. Lives on the main thread; commands arriving on server
// threads post their window work here.

#include "app_state.h"
#include "command_dispatcher.h"
#include "page_server.h"
#include "tab_secrets.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <atomic>

#include <memory>
#include <optional>

class QWebEngineProfile;
class QWebEngineView;
class QWebEnginePage;

namespace orvel {

class NativeMenu;
class ShellWindow;

class Shell : public QObject {
  Q_OBJECT
 public:
  Shell();
  ~Shell() override;

  // Binds the page server; false when it cannot serve.
  bool startServer();
  void stopServer();
  // Start-up's set-up step: the launch's own requests plus what queued up
  // before now, into the first window.
  void setUp(const QStringList& args, const QString& cwd);

  // A later launch's arguments and working folder.
  void onLaunch(const QStringList& args, const QString& cwd);

  ShellWindow* createWindow(const QList<OpenRequest>& requests, std::optional<QSize> size = {},
                            std::optional<QPoint> pos = {});
  QString createTab(ShellWindow* window, const QList<OpenRequest>& requests, bool show);
  // A shown window with no tab yet (a tab is about to be moved into it).
  ShellWindow* createEmptyWindow(std::optional<QSize> size, std::optional<QPoint> pos);

  AppState& state() { return m_state; }
  CommandDispatcher& dispatcher() { return m_dispatcher; }
  const PageServer& server() const { return *m_server; }
  const std::atomic<bool>& stopping() const { return m_stopping; }
  ShellWindow* window(const QString& label) const;
  // The web view of a tab, or null once the tab is gone.
  QWebEngineView* viewOf(const QString& tab) const;

 private:
  void registerCommands();
  // Later launches' files: the first may land in an empty active tab, every
  // further file gets a tab of its own.
  void routeOpenRequests(const QList<OpenRequest>& requests);
  // Names of a launch's files not opened for their kind, for the window's
  // shown tab to report.
  void tellRefused(ShellWindow* w, const QStringList& names);
  void runInTab(const QString& tab, const QString& script);
  void registerMenuCommands();
  void applyMenu(const QString& window);
  void onMenuCommand(const QString& id);
  void onStandardMenuItem(const QString& key);
  QWebEngineView* activeView(ShellWindow* w) const;

  // Tabs and windows (tab_commands.cpp).
  void registerTabCommands();
  void closeTab(const QString& tab, bool confirmed);
  void moveTabToWindow(const QString& tab, ShellWindow* target);
  void onCloseRequested(const QString& window);
  // Asks each page for its current unsaved state (the last report may be a
  // moment old), then calls `then` on the main thread.
  void refreshDirty(const QStringList& tabs, std::function<void()> then);
  QString windowOfTab(const QString& tab) const;
  void showTab(const QString& window, const QString& tab, bool focus);
  void sendTabList(const QString& window);
  void applyWindowTitle(const QString& window);
  void onWindowClosed(const QString& label);
  ShellWindow* frontWindow() const;
  // The topmost visible, not minimised window other than `except` whose
  // outer rectangle holds the screen point, or null.
  ShellWindow* windowAt(const QPoint& pointer, const ShellWindow* except) const;
  // Runs on the main thread soon; safe to call from any thread.
  void post(std::function<void()> fn);

  AppState m_state;
  TabSecrets m_secrets;
  CommandDispatcher m_dispatcher;
  std::unique_ptr<PageServer> m_server;
  QWebEngineProfile* m_profile = nullptr;
  QHash<QString, QPointer<ShellWindow>> m_windows;
  // Window labels in the order they were last activated, the latest last:
  // activation raises a window, so this is also their stacking order.
  QStringList m_raised;
  QHash<QString, QPointer<NativeMenu>> m_menus;  // by tab label
  QHash<QString, QPointer<QWebEnginePage>> m_pages;  // by tab label
  class DragGhost* m_ghost = nullptr;
  std::atomic<bool> m_stopping{false};
};

}  // namespace orvel
