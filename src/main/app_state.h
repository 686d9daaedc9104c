#pragma once
// The shell's shared state for the whole process. Each member sits behind
// its own lock; a lock is held only while reading or changing that member,
// never while a web view is touched or a dialog is shown.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace orvel {

// A file the shell was asked to open, not yet taken by a page. Its source
// is a path (read when the page takes it) or bytes the page staged.
struct OpenRequest {
  QString path;  // absolute path; empty when the source is `bytes`
  QString name;  // file name shown to the user
  QString dir;   // folder the file came from; may be empty
  QByteArray bytes;
};

// What the page receives for a staged request.
struct StagedRecord {
  QString token;
  QString name;
  QString dir;
};

struct WindowEntry {
  QStringList tabs;  // tab labels, left to right
  QString active;    // shown tab; may be empty while tabs move
  bool closing = false;
};

struct TabEntry {
  QString window;
  QString name;
  QString title;
  bool doc = false;
  bool dirty = false;
  QList<OpenRequest> pending;
  // Names of files named for this tab that are not opened for their kind;
  // the page hears of them with its open files.
  QStringList refused;
  bool ready = false;
  bool shield = false;
};

// One record of the list every page of a window receives to draw its strip.
struct TabListItem {
  QString id;
  QString name;
  bool dirty = false;
  bool doc = false;
  bool active = false;
};

class AppState {
 public:
  // "w" + n for windows, "t" + n for tabs, from one counter; never reused.
  QString nextLabel(QChar prefix);
  QString firstTabLabel() const;

  QString focusedWindow() const;
  void setFocusedWindow(const QString& label);

  // Windows.
  void addWindow(const QString& label);
  void removeWindow(const QString& label);  // also drops its tabs
  std::optional<WindowEntry> window(const QString& label) const;
  QStringList windowLabels() const;
  void setActiveTab(const QString& window, const QString& tab);
  // Inserts a tab label into a window's strip at `index` (clamped; -1 = end).
  void insertTab(const QString& window, const QString& tab, int index);

  void setWindowTabs(const QString& window, const QStringList& tabs);
  void setClosing(const QString& window, bool closing);

  // Tabs.
  void addTab(const QString& label, TabEntry entry);
  void removeTab(const QString& label);
  void setTabWindow(const QString& tab, const QString& window);
  void setDirty(const QString& tab, bool dirty);
  std::optional<TabEntry> tab(const QString& label) const;
  // Applies a page's document report; answers the tab's window label, or
  // empty when the tab is gone.
  QString applyDocState(const QString& tab, bool doc, bool dirty, const QString& title,
                        const QString& name);
  QList<TabListItem> tabList(const QString& window) const;

  bool ready() const;
  // Sets ready and answers what queued up before it; the queued names of
  // refused files are appended to `refused` when given.
  QList<OpenRequest> markReady(QStringList* refused = nullptr);
  // Queues requests (and the names of refused files) while not ready;
  // answers false when already ready.
  bool queueIfNotReady(const QList<OpenRequest>& requests, const QStringList& refused = {});

  // Staging store: one-shot tokens for files a tab's page will read. The
  // owner is the tab expected to read the entry; its entries go when it does.
  QString stage(OpenRequest request, const QString& owner);
  std::optional<OpenRequest> takeStaged(const QString& token);
  void dropStagedOf(const QString& owner);
  // Moves a tab's pending requests into the staging store and marks its
  // page ready; answers the records in order.
  QList<StagedRecord> takePending(const QString& tab);
  // Gives a request to a tab that holds nothing; false when the tab holds a
  // document, is dirty or already has pending requests. Answers the page's
  // ready flag through `pageReady`.
  bool offerToEmptyTab(const QString& tab, const OpenRequest& request, bool* pageReady);
  // Names of files not opened for their kind, for the tab's page to be told
  // (at most kMaxRefused are kept per tab). Answers the page's ready flag;
  // false when the tab is gone.
  static constexpr qsizetype kMaxRefused = 64;
  bool addRefused(const QString& tab, const QStringList& names);
  QStringList takeRefused(const QString& tab);

  QString menuLanguage() const;
  void setMenuLanguage(const QString& lang);

 private:
  mutable std::mutex m_counterLock;
  std::uint64_t m_counter = 0;
  QString m_firstTab;

  mutable std::mutex m_focusLock;
  QString m_focused;

  // Windows and tabs are read together when building a tab list; the window
  // lock is always taken before the tab lock.
  mutable std::mutex m_windowsLock;
  QHash<QString, WindowEntry> m_windows;
  mutable std::mutex m_tabsLock;
  QHash<QString, TabEntry> m_tabs;

  mutable std::mutex m_readyLock;
  bool m_ready = false;
  QList<OpenRequest> m_launchQueue;
  QStringList m_launchRefused;

  struct StagedEntry {
    OpenRequest request;
    QString owner;
  };
  mutable std::mutex m_stagingLock;
  quint64 m_stagedCount = 0;
  QHash<QString, StagedEntry> m_staging;

  mutable std::mutex m_langLock;
  QString m_menuLanguage = QStringLiteral("en");
};

}  // namespace orvel
