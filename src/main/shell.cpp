/*
 * Owns the tabs, windows, menus and shared web profile, and joins three inputs: program launches,
 * window and menu signals, and commands that pages send through the HTTP server. Window and tab
 * facts live in m_state under short labels, while the maps from label to widget, page or menu sit
 * beside it and are updated in step. Command handlers parse and reply at once, then use post() to
 * touch widgets on the main thread. Results go back to a page as small scripts calling its
 * window.__orvel hooks. The server must be bound before the first tab is created, because its
 * origin goes into each page.
 */
#include "shell.h"

#include "app_info.h"
#include "bridge_script.h"
#include "diagnostics.h"
#include "file_commands.h"
#include "font_commands.h"
#include "print_commands.h"
#include "main_thread.h"
#include "menu_model.h"
#include "native_menu.h"
#include "open_requests.h"
#include "shell_window.h"
#include "tab_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>
#include <QWindow>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace orvel {

// Builds the profile and the server and registers the commands, but binds nothing; requests can
// arrive only after startServer(), when the handlers are in place.
Shell::Shell() {
  // The location depends on the application and organization names, so these must be set before a
  // Shell is built, or the storage lands in another directory.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // One named profile for every tab: page storage is shared by all tabs and
  // windows and survives restarts.
  m_profile = new QWebEngineProfile(QStringLiteral("orvel"), this);
  m_profile->setPersistentStoragePath(data + QStringLiteral("/webengine"));
  m_profile->setCachePath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/webengine"));
  m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  m_profile->setSpellCheckEnabled(false);
  QWebEngineSettings* s = m_profile->settings();
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);  // so window.open reaches our hook
  s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);

  m_server = std::make_unique<PageServer>(std::make_shared<ResourceAssets>(), m_dispatcher, m_secrets,
                                          [this](const QString& tab) {
                                            // An unknown tab gives an empty string, not an error,
                                            // so a tab closed in mid-request yields a caller
                                            // without a window.
                                            auto t = m_state.tab(tab);
                                            return t ? t->window : QString();
                                          });
  registerCommands();
}

Shell::~Shell() { stopServer(); }

// The port is part of the origin: binding the same one on each run keeps the page's stored data
// reachable.
bool Shell::startServer() { return m_server->start(preferredPortForUser(getuid())); }

void Shell::stopServer() {
  // Raised before the server stops, since a handler may be blocked: print_page checks this flag
  // every 100 ms and gives up when it is set. In the other order, stopping could wait on a print
  // dialog still open.
  m_stopping = true;
  m_server->stop();
}

// Queued even when called on the main thread, so fn runs after the caller has returned and tabs or
// windows may have gone by then. Posted functions therefore carry labels and look the objects up
// again.
void Shell::post(std::function<void()> fn) {
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void Shell::setUp(const QStringList& args, const QString& cwd) {
  QStringList refused;
  QList<OpenRequest> requests = filterArguments(args, cwd, &refused);
  // Launches that came in before this point were queued by onLaunch; markReady hands them over,
  // along with their refused names, so they open in the first window after this launch's own
  // files.
  requests.append(m_state.markReady(&refused));
  if (ShellWindow* w = createWindow(requests)) {
    tellRefused(w, refused);
    w->bringToFront();
  }
}

void Shell::onLaunch(const QStringList& args, const QString& cwd) {
  QStringList refused;
  const QList<OpenRequest> requests = filterArguments(args, cwd, &refused);
  if (m_state.queueIfNotReady(requests, refused)) return;
  // A launch with nothing to open only raises the front window, or creates one with an empty tab
  // when none is left.
  if (requests.isEmpty()) {
    ShellWindow* w = frontWindow();
    if (!w) w = createWindow({});
    if (w) {
      tellRefused(w, refused);
      w->bringToFront();
    }
    return;
  }
  routeOpenRequests(requests);
  // Looked up again because routing may just have created the window.
  tellRefused(frontWindow(), refused);
}

// Files a launch named that are not opened for their kind: the window's
// shown tab says so, once its page has started (at once when it has).
void Shell::tellRefused(ShellWindow* w, const QStringList& names) {
  if (!w || names.isEmpty()) return;
  const auto entry = m_state.window(w->label());
  if (!entry || entry->active.isEmpty()) return;
  if (m_state.addRefused(entry->active, names))
    runInTab(entry->active, QStringLiteral("window.__orvelOpen&&window.__orvelOpen()"));
}

void Shell::routeOpenRequests(const QList<OpenRequest>& requests) {
  ShellWindow* w = frontWindow();
  if (!w) {
    if (ShellWindow* created = createWindow(requests)) created->bringToFront();
    return;
  }
  const QString label = w->label();
  for (const OpenRequest& r : requests) {
    // Read afresh for each request, as createTab changes the active tab. With one document tab t1
    // and files a and b, a goes in after t1 and becomes active, then b goes in after a: t1, a, b,
    // with b shown.
    const auto entry = m_state.window(label);
    bool pageReady = false;
    if (entry && !entry->active.isEmpty() && m_state.offerToEmptyTab(entry->active, r, &pageReady)) {
      if (pageReady) runInTab(entry->active, QStringLiteral("window.__orvelOpen&&window.__orvelOpen()"));
      sendTabList(label);
    } else {
      createTab(w, {r}, true);
    }
  }
  w->bringToFront();
}

// Does nothing when the tab, its window or its view is gone, and reports no result; callers can't
// tell whether the script ran.
void Shell::runInTab(const QString& tab, const QString& script) {
  const auto entry = m_state.tab(tab);
  if (!entry) return;
  ShellWindow* w = m_windows.value(entry->window);
  if (!w) return;
  if (QWebEngineView* v = w->view(tab)) v->page()->runJavaScript(script);
}

ShellWindow* Shell::window(const QString& label) const { return m_windows.value(label); }

// The focused window if it still exists, else whichever live one comes first; null when there are
// none, so callers must check.
ShellWindow* Shell::frontWindow() const {
  if (auto w = m_windows.value(m_state.focusedWindow())) return w;
  for (const auto& w : m_windows)
    if (w) return w;
  return nullptr;
}

ShellWindow* Shell::createEmptyWindow(std::optional<QSize> size, std::optional<QPoint> pos) {
  const QString label = m_state.nextLabel(QLatin1Char('w'));
  auto* w = new ShellWindow(label);
  // Each dimension is raised separately: if the minimum were 400x300, a request for 200x900 would
  // give 400x900.
  if (size) w->resize(size->expandedTo(ShellWindow::kMinimumSize));
  if (pos) {
    w->move(*pos);
  } else if (ShellWindow* focused = m_windows.value(m_state.focusedWindow())) {
    // Cascade from the focused window's outer position (logical pixels).
    w->move(focused->pos() + QPoint(ShellWindow::kCascade, ShellWindow::kCascade));
  }
  // Map, state and signals are set up before show(), because activation looks the label up in both
  // to choose the menu.
  m_windows.insert(label, w);
  m_state.addWindow(label);
  connect(w, &ShellWindow::activated, this, [this](const QString& l) {
    // Removing before appending keeps one entry per window, latest activated last: [w1, w2, w3]
    // becomes [w2, w3, w1] when w1 is activated. windowAt reads it from the end.
    m_raised.removeAll(l);
    m_raised.append(l);
    m_state.setFocusedWindow(l);
    applyMenu(l);
  });
  connect(w, &ShellWindow::closeRequested, this, &Shell::onCloseRequested);
  connect(w, &ShellWindow::closed, this, &Shell::onWindowClosed);
  w->show();
  return w;
}

ShellWindow* Shell::createWindow(const QList<OpenRequest>& requests, std::optional<QSize> size,
                                 std::optional<QPoint> pos) {
  ShellWindow* w = createEmptyWindow(size, pos);
  const QString label = w->label();
  if (requests.isEmpty()) {
    createTab(w, {}, true);
  } else {
    // Only the first tab is shown; the rest load behind it.
    for (int i = 0; i < requests.size(); ++i) createTab(w, {requests[i]}, i == 0);
  }
  // A window left without tabs is taken out of both registers again before deletion, and the
  // caller gets null.
  if (m_state.window(label)->tabs.isEmpty()) {
    diag("window", QStringLiteral("%1 has no tab and was not opened").arg(label));
    m_windows.remove(label);
    m_state.removeWindow(label);
    w->deleteLater();
    return nullptr;
  }
  return w;
}

QString Shell::createTab(ShellWindow* window, const QList<OpenRequest>& requests, bool show) {
  const QString label = m_state.nextLabel(QLatin1Char('t'));
  // Issued first because the bridge script below carries it, and the page's commands are admitted
  // by it.
  const QString secret = m_secrets.issue(label);

  auto* view = new QWebEngineView(window);
  // The page outlives any one view: moving a tab to another window gives
  // the same live page to a new view there.
  auto* page = new TabPage(m_profile, m_server->origin(), this);
  // The page belongs to the Shell, not the view, so closing a window doesn't free it;
  // onWindowClosed takes it from this map and deletes it.
  m_pages.insert(label, page);
  // Must precede load(), or the page would start without its bridge.
  page->scripts().insert(bridgeScript(secret, m_server->origin()));
  view->setPage(page);

  TabEntry entry;
  entry.window = window->label();
  entry.name = requests.isEmpty() ? QString() : requests.first().name;
  entry.doc = !requests.isEmpty();
  entry.pending = requests;
  m_state.addTab(label, entry);

  // A snapshot from before the insertion: an empty active label here means this is the window's
  // first tab.
  const auto current = m_state.window(window->label());
  int index = -1;
  // Places a shown tab right after the active one: with [t1, t2, t3] and t2 active the index is 2,
  // between t2 and t3. Otherwise it stays -1, no chosen position.
  if (show && current && !current->active.isEmpty()) index = int(current->tabs.indexOf(current->active)) + 1;
  m_state.insertTab(window->label(), label, index);
  window->addView(label, view);

  QUrl url = m_server->origin();
  url.setPath(QStringLiteral("/index.html"));
  view->load(url);

  // The first tab is shown even when show is false, since the window would have no active tab; it
  // then doesn't take the focus.
  if (show || !current || current->active.isEmpty()) showTab(window->label(), label, show);
  else sendTabList(window->label());
  return label;
}

void Shell::showTab(const QString& window, const QString& tab, bool focus) {
  ShellWindow* w = m_windows.value(window);
  if (!w) return;
  // The state changes first: title, menu and tab list below all read the active tab from it.
  m_state.setActiveTab(window, tab);
  w->showView(tab, focus);
  applyWindowTitle(window);
  applyMenu(window);
  sendTabList(window);
}

void Shell::applyWindowTitle(const QString& window) {
  ShellWindow* w = m_windows.value(window);
  const auto entry = m_state.window(window);
  if (!w || !entry) return;
  const auto tab = m_state.tab(entry->active);
  w->setWindowTitle(tab && !tab->title.isEmpty() ? tab->title : QStringLiteral("Orvel"));
}

void Shell::sendTabList(const QString& window) {
  ShellWindow* w = m_windows.value(window);
  if (!w) return;
  QJsonArray list;
  for (const TabListItem& t : m_state.tabList(window)) {
    list.append(QJsonObject{{QStringLiteral("id"), t.id},
                            {QStringLiteral("name"), t.name},
                            {QStringLiteral("dirty"), t.dirty},
                            {QStringLiteral("doc"), t.doc},
                            {QStringLiteral("active"), t.active}});
  }
  // The list goes in as JSON, so quotes or backslashes in a file name can't break the script. The
  // && guard makes the call a no-op in a page that hasn't defined the hook yet.
  const QString script = QStringLiteral("window.__orvelTabs&&window.__orvelTabs(%1)")
                             .arg(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
  // Background views get the list too, so their copy is current when they are shown.
  for (QWebEngineView* v : w->views()) v->page()->runJavaScript(script);
}

void Shell::onWindowClosed(const QString& label) {
  // The tab labels must be read before removeWindow below. Revoking the secret makes later
  // commands from that tab refused.
  if (const auto entry = m_state.window(label)) {
    for (const QString& t : entry->tabs) {
      m_secrets.revoke(t);
      m_state.dropStagedOf(t);
      if (NativeMenu* m = m_menus.take(t)) m->deleteLater();
      if (QWebEnginePage* p = m_pages.take(t)) p->deleteLater();
    }
  }
  m_state.removeWindow(label);
  m_windows.remove(label);
  m_raised.removeAll(label);
}

// Finds the visible, unminimized window whose frame contains the pointer, skipping `except`, such
// that the likeliest topmost one wins.
ShellWindow* Shell::windowAt(const QPoint& pointer, const ShellWindow* except) const {
  const auto takes = [&](const ShellWindow* w) {
    return w && w != except && w->isVisible() && !w->isMinimized() && w->frameGeometry().contains(pointer);
  };
  // The window system's answer where it has one (the pointer over a
  // window's inside); over a frame, the stacking order we keep.
  if (QWindow* top = QGuiApplication::topLevelAt(pointer)) {
    for (const auto& w : m_windows)
      if (w && w->windowHandle() == top && takes(w)) return w;
  }
  // Latest activated first: where w1 and w2 overlap and m_raised is [w1, w2], w2 is returned.
  // Labels without a window give null and are passed over.
  for (auto it = m_raised.crbegin(); it != m_raised.crend(); ++it)
    if (ShellWindow* w = m_windows.value(*it); takes(w)) return w;
  // Catches windows that have never been activated and so aren't in m_raised.
  for (const auto& w : m_windows)
    if (takes(w)) return w;
  return nullptr;
}

QWebEngineView* Shell::activeView(ShellWindow* w) const {
  if (!w) return nullptr;
  const auto entry = m_state.window(w->label());
  return entry ? w->view(entry->active) : nullptr;
}

// Menus are kept per tab, so switching tabs swaps the bar; a tab that has sent no menu gets none.
void Shell::applyMenu(const QString& window) {
  ShellWindow* w = m_windows.value(window);
  const auto entry = m_state.window(window);
  if (!w || !entry) return;
  NativeMenu* menu = m_menus.value(entry->active);
  w->useMenuBar(menu ? menu->bar() : nullptr);
}

void Shell::onMenuCommand(const QString& id) {
  ShellWindow* w = frontWindow();
  if (!w) return;
  if (id == QLatin1String("__closeWindow")) {
    w->close();
    return;
  }
  // Wrapping the id in an array gets it quoted and escaped as JSON; mid() then drops the brackets:
  // ["save"] is 8 bytes, and the 6 from offset 1 are "save" with its quotes.
  const QByteArray idJson = QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact);
  if (QWebEngineView* v = activeView(w))
    v->page()->runJavaScript(QStringLiteral("window.__orvelMenu&&window.__orvelMenu(%1)")
                                 .arg(QString::fromUtf8(idJson.mid(1, idJson.size() - 2))));
}

void Shell::onStandardMenuItem(const QString& key) {
  ShellWindow* w = frontWindow();
  if (!w) return;
  QWebEngineView* v = activeView(w);
  // The editing items need a view and do nothing without one; the window items below work
  // regardless. Full screen is toggled with XOR, which keeps other state bits such as maximized.
  if (key == QLatin1String("cut") && v) v->page()->triggerAction(QWebEnginePage::Cut);
  else if (key == QLatin1String("paste") && v) v->page()->triggerAction(QWebEnginePage::Paste);
  else if (key == QLatin1String("selectAll") && v) v->page()->triggerAction(QWebEnginePage::SelectAll);
  else if (key == QLatin1String("fullscreen")) w->setWindowState(w->windowState() ^ Qt::WindowFullScreen);
  else if (key == QLatin1String("minimize")) w->showMinimized();
  else if (key == QLatin1String("zoom")) w->isMaximized() ? w->showNormal() : w->showMaximized();
  else if (key == QLatin1String("quit")) {
    // Quitting closes the windows one by one, so each goes through its own close handling instead
    // of the process ending at once.
    for (const auto& win : m_windows)
      if (win) win->close();
  }
}

void Shell::registerMenuCommands() {
  m_dispatcher.handle(QStringLiteral("menu_set"), [this](const CommandCall& c) {
    MenuBarModel model;
    // Parsed before replying, so a bad model fails the command; ok means it was understood, not
    // that the menu is already up.
    try {
      model = buildMenuModel(argText(c.args, "model").toUtf8());
    } catch (const std::runtime_error& e) {
      return CommandReply::fail(QString::fromStdString(e.what()));
    }
    m_state.setMenuLanguage(model.lang);
    post([this, model, tab = c.caller.tab, window = c.caller.window] {
      // The tab may have closed since the reply; its menu would then be stored under a label
      // nothing cleans up.
      if (!m_state.tab(tab)) return;
      auto* menu = new NativeMenu(model, this);
      connect(menu, &NativeMenu::commandChosen, this, &Shell::onMenuCommand);
      connect(menu, &NativeMenu::standardChosen, this, &Shell::onStandardMenuItem);
      if (NativeMenu* old = m_menus.value(tab)) {
        // The old bar may be the one on display, so the window lets go of it before deletion;
        // applyMenu then puts up the active tab's bar, which may be another tab's.
        if (ShellWindow* w = m_windows.value(window)) w->useMenuBar(nullptr);
        old->deleteLater();
      }
      m_menus.insert(tab, menu);
      applyMenu(window);
    });
    return CommandReply::ok();
  });

  m_dispatcher.handle(QStringLiteral("menu_state"), [this](const CommandCall& c) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(argText(c.args, "items").toUtf8(), &err);
    if (err.error != QJsonParseError::NoError) return CommandReply::fail(err.errorString());
    post([this, states = doc.object(), tab = c.caller.tab] {
      // States for a tab without a menu are dropped. Posted calls run in order, so a menu_set
      // posted earlier has already stored its menu.
      if (NativeMenu* m = m_menus.value(tab)) m->applyState(states);
    });
    return CommandReply::ok();
  });
}

void Shell::registerCommands() {
  registerFileCommands(*this);
  registerFontCommands(*this);
  registerPrintCommands(*this);
  registerMenuCommands();
  registerTabCommands();

  m_dispatcher.handle(QStringLiteral("app_info"), [this](const CommandCall& c) {
    return CommandReply::ok(appInfo(QCoreApplication::applicationFilePath(), qEnvironmentVariable("APPIMAGE"),
                                    c.caller.tab == m_state.firstTabLabel()));
  });

  m_dispatcher.handle(QStringLiteral("test_report"), [](const CommandCall& c) {
    argText(c.args, "json");  // accepted and not used
    return CommandReply::ok();
  });

  m_dispatcher.handle(QStringLiteral("doc_state"), [this](const CommandCall& c) {
    const bool doc = argBool(c.args, "doc");
    const bool dirty = argBool(c.args, "dirty");
    const QString title = argText(c.args, "title");
    const QString name = argText(c.args, "name");
    const QString window = m_state.applyDocState(c.caller.tab, doc, dirty, title, name);
    // No window means there is no title or tab list to refresh; the page still gets ok.
    if (window.isEmpty()) return CommandReply::ok();
    post([this, window, tab = c.caller.tab] {
      const auto entry = m_state.window(window);
      // The active tab is checked when this runs, not when the command came in: a background tab
      // changes the tab list but must not overwrite the window title.
      if (entry && entry->active == tab) applyWindowTitle(window);
      sendTabList(window);
    });
    return CommandReply::ok();
  });
}

}  // namespace orvel
