/*
 * Keeps windows and tabs in two label-keyed maps and carries files to the page that reads them. A
 * request made before markReady waits in the launch queue; one given to a tab waits in its pending
 * list until takePending turns it into a token, which takeStaged redeems once. Window and tab
 * lookups answer copies, so changes go through the setters, which ignore an unknown label. A
 * window's strip and the entries of its tabs change by separate calls.
 */
#include "app_state.h"

#include <chrono>

namespace orvel {

QString AppState::nextLabel(QChar prefix) {
  std::lock_guard lock(m_counterLock);
  ++m_counter;
  QString label = QString(prefix) + QString::number(m_counter);
  // Windows share the counter, so calls with 'w', 't', 't' give w1, t2, t3, and t2 stays the first
  // tab.
  if (prefix == QLatin1Char('t') && m_firstTab.isEmpty()) m_firstTab = label;
  return label;
}

QString AppState::firstTabLabel() const {
  std::lock_guard lock(m_counterLock);
  return m_firstTab;
}

QString AppState::focusedWindow() const {
  std::lock_guard lock(m_focusLock);
  return m_focused;
}

void AppState::setFocusedWindow(const QString& label) {
  std::lock_guard lock(m_focusLock);
  m_focused = label;
}

void AppState::addWindow(const QString& label) {
  std::lock_guard lock(m_windowsLock);
  m_windows.insert(label, WindowEntry{});
}

// The window lock is let go before the tab lock is taken. Staged files of the dropped tabs stay
// until dropStagedOf is called for each tab.
void AppState::removeWindow(const QString& label) {
  QStringList tabs;
  {
    std::lock_guard lock(m_windowsLock);
    auto it = m_windows.find(label);
    if (it == m_windows.end()) return;
    tabs = it->tabs;
    m_windows.erase(it);
  }
  std::lock_guard lock(m_tabsLock);
  for (const QString& t : tabs) m_tabs.remove(t);
}

std::optional<WindowEntry> AppState::window(const QString& label) const {
  std::lock_guard lock(m_windowsLock);
  auto it = m_windows.constFind(label);
  if (it == m_windows.cend()) return std::nullopt;
  return *it;
}

QStringList AppState::windowLabels() const {
  std::lock_guard lock(m_windowsLock);
  return m_windows.keys();
}

void AppState::setActiveTab(const QString& window, const QString& tab) {
  std::lock_guard lock(m_windowsLock);
  auto it = m_windows.find(window);
  if (it != m_windows.end()) it->active = tab;
}

void AppState::insertTab(const QString& window, const QString& tab, int index) {
  std::lock_guard lock(m_windowsLock);
  auto it = m_windows.find(window);
  if (it == m_windows.end()) return;
  // Removing the label first makes a repeated insert a move, with `index` counted in the shortened
  // strip: t1 put at 2 in [t1, t2, t3] gives [t2, t3, t1].
  it->tabs.removeAll(tab);
  if (index < 0 || index > it->tabs.size()) index = int(it->tabs.size());
  it->tabs.insert(index, tab);
}

void AppState::setWindowTabs(const QString& window, const QStringList& tabs) {
  std::lock_guard lock(m_windowsLock);
  auto it = m_windows.find(window);
  if (it != m_windows.end()) it->tabs = tabs;
}

void AppState::setClosing(const QString& window, bool closing) {
  std::lock_guard lock(m_windowsLock);
  auto it = m_windows.find(window);
  if (it != m_windows.end()) it->closing = closing;
}

// The label stays in its window's strip, where tabList skips it, until setWindowTabs replaces the
// strip.
void AppState::removeTab(const QString& label) {
  std::lock_guard lock(m_tabsLock);
  m_tabs.remove(label);
}

void AppState::setTabWindow(const QString& tab, const QString& window) {
  std::lock_guard lock(m_tabsLock);
  auto it = m_tabs.find(tab);
  if (it != m_tabs.end()) it->window = window;
}

void AppState::setDirty(const QString& tab, bool dirty) {
  std::lock_guard lock(m_tabsLock);
  auto it = m_tabs.find(tab);
  if (it != m_tabs.end()) it->dirty = dirty;
}

void AppState::addTab(const QString& label, TabEntry entry) {
  std::lock_guard lock(m_tabsLock);
  m_tabs.insert(label, std::move(entry));
}

std::optional<TabEntry> AppState::tab(const QString& label) const {
  std::lock_guard lock(m_tabsLock);
  auto it = m_tabs.constFind(label);
  if (it == m_tabs.cend()) return std::nullopt;
  return *it;
}

QString AppState::applyDocState(const QString& tab, bool doc, bool dirty, const QString& title,
                                const QString& name) {
  std::lock_guard lock(m_tabsLock);
  auto it = m_tabs.find(tab);
  if (it == m_tabs.end()) return {};
  // Once a tab has held a document it keeps counting as holding one, so
  // later files go to new tabs.
  it->doc = it->doc || doc;
  it->dirty = dirty;
  it->title = title;
  // An empty name is ignored once the tab holds a document, so the name offerToEmptyTab set
  // survives a report that has none.
  if (!name.isEmpty() || !it->doc) it->name = name;
  return it->window;
}

QList<TabListItem> AppState::tabList(const QString& window) const {
  std::lock_guard wlock(m_windowsLock);
  auto w = m_windows.constFind(window);
  if (w == m_windows.cend()) return {};
  // Holding both locks makes the strip and the entries match one moment.
  std::lock_guard tlock(m_tabsLock);
  QList<TabListItem> out;
  for (const QString& label : w->tabs) {
    auto t = m_tabs.constFind(label);
    if (t == m_tabs.cend()) continue;
    out.append({label, t->name, t->dirty, t->doc, label == w->active});
  }
  return out;
}

bool AppState::ready() const {
  std::lock_guard lock(m_readyLock);
  return m_ready;
}

// The flag and the queue change under the lock queueIfNotReady takes, so a request is either
// answered here or turned back there, and none is left behind in the queue.
QList<OpenRequest> AppState::markReady(QStringList* refused) {
  std::lock_guard lock(m_readyLock);
  m_ready = true;
  if (refused) refused->append(m_launchRefused);
  m_launchRefused.clear();
  return std::exchange(m_launchQueue, {});
}

bool AppState::queueIfNotReady(const QList<OpenRequest>& requests, const QStringList& refused) {
  std::lock_guard lock(m_readyLock);
  if (m_ready) return false;
  m_launchQueue.append(requests);
  // Keeps the names that still fit: with 60 held, 10 more add 4. The room never drops below 0,
  // where mid() would stop reading it as a count.
  m_launchRefused.append(refused.mid(0, kMaxRefused - m_launchRefused.size()));
  return true;
}

QString AppState::stage(OpenRequest request, const QString& owner) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  std::lock_guard lock(m_stagingLock);
  // A count that only grows keeps tokens unique; the clock part keeps them
  // from repeating across runs.
  const QString token = QStringLiteral("t%1-%2").arg(m_stagedCount++).arg(ns);
  m_staging.insert(token, {std::move(request), owner});
  return token;
}

std::optional<OpenRequest> AppState::takeStaged(const QString& token) {
  std::lock_guard lock(m_stagingLock);
  auto it = m_staging.find(token);
  if (it == m_staging.end()) return std::nullopt;
  // Moved out before the erase destroys the entry; a second call with the token finds nothing.
  OpenRequest r = std::move(it->request);
  m_staging.erase(it);
  return r;
}

void AppState::dropStagedOf(const QString& owner) {
  std::lock_guard lock(m_stagingLock);
  for (auto it = m_staging.begin(); it != m_staging.end();) {
    if (it->owner == owner) it = m_staging.erase(it);
    else ++it;
  }
}

QList<StagedRecord> AppState::takePending(const QString& tab) {
  QList<OpenRequest> pending;
  {
    std::lock_guard lock(m_tabsLock);
    auto it = m_tabs.find(tab);
    if (it == m_tabs.end()) return {};
    // Set even when nothing is pending, so later offers learn that the page has already asked.
    it->ready = true;
    pending = std::exchange(it->pending, {});
  }
  QList<StagedRecord> out;
  for (OpenRequest& r : pending) {
    // Name and folder are copied before the request is moved away.
    StagedRecord rec{{}, r.name, r.dir};
    rec.token = stage(std::move(r), tab);
    out.append(rec);
  }
  return out;
}

// Check and claim share one lock: of two files offered to the same empty tab, the first sets `doc`
// and the second gets false. `pageReady` must not be null and is written only when the answer is
// true.
bool AppState::offerToEmptyTab(const QString& tab, const OpenRequest& request, bool* pageReady) {
  std::lock_guard lock(m_tabsLock);
  auto it = m_tabs.find(tab);
  if (it == m_tabs.end() || it->doc || it->dirty || !it->pending.isEmpty()) return false;
  it->doc = true;
  it->name = request.name;
  it->pending.append(request);
  *pageReady = it->ready;
  return true;
}

// False can also mean that the page has not asked yet; the names are then kept for takeRefused.
bool AppState::addRefused(const QString& tab, const QStringList& names) {
  std::lock_guard lock(m_tabsLock);
  auto it = m_tabs.find(tab);
  if (it == m_tabs.end()) return false;
  it->refused.append(names.mid(0, kMaxRefused - it->refused.size()));
  return it->ready;
}

QStringList AppState::takeRefused(const QString& tab) {
  std::lock_guard lock(m_tabsLock);
  auto it = m_tabs.find(tab);
  if (it == m_tabs.end()) return {};
  return std::exchange(it->refused, {});
}

QString AppState::menuLanguage() const {
  std::lock_guard lock(m_langLock);
  return m_menuLanguage;
}

void AppState::setMenuLanguage(const QString& lang) {
  std::lock_guard lock(m_langLock);
  m_menuLanguage = lang;
}

}  // namespace orvel
