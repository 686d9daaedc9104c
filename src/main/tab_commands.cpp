// Tabs and windows: creating, showing, closing (with the unsaved-changes
// question), moving tabs within and between windows, the drag preview and
// synchronized scrolling.
#include "diagnostics.h"
#include "drag_ghost.h"
#include "main_thread.h"
#include "native_menu.h"
#include "shell.h"
#include "shell_window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace orvel {

namespace {

QString tr2(const QString& lang, const char* en, const char* ko) {
  return QString::fromUtf8(lang == QLatin1String("ko") ? ko : en);
}

// A native question with "Close"/"Cancel", owned by `owner`. True for Close.
bool askToDiscard(QWidget* owner, const QString& lang, const QString& title, const QString& text) {
  // Cancel is both the default and the escape button, so Enter, Escape or closing the box keeps
  // the work. exec runs a nested event loop, so callers must expect windows and tabs to have
  // changed when it returns.
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, owner);
  QPushButton* close = box.addButton(tr2(lang, "Close", "닫기"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(tr2(lang, "Cancel", "취소"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == close;
}

}  // namespace

// Goes from the tab's entry to its window and then to that window's view; a gap at any step gives
// null.
QWebEngineView* Shell::viewOf(const QString& tab) const {
  const auto entry = m_state.tab(tab);
  ShellWindow* w = entry ? m_windows.value(entry->window) : nullptr;
  return w ? w->view(tab) : nullptr;
}

QString Shell::windowOfTab(const QString& tab) const {
  const auto entry = m_state.tab(tab);
  return entry ? entry->window : QString();
}

void Shell::refreshDirty(const QStringList& tabs, std::function<void()> then) {
  // The counter and the callback are shared because the pages answer after this function has
  // returned.
  auto remaining = std::make_shared<int>(0);
  auto done = std::make_shared<std::function<void()>>(std::move(then));
  for (const QString& t : tabs) {
    QWebEnginePage* page = m_pages.value(t);
    if (!page) continue;
    // Counted before the script is started, so the last answer is the one that brings the counter
    // to zero.
    ++*remaining;
    page->runJavaScript(QStringLiteral("window.__orvelState&&window.__orvelState()"),
                        [this, t, remaining, done](const QVariant& v) {
                          // A page that answers reports its state now; one that does
                          // not keeps its last report.
                          const QVariantMap st = v.toMap();
                          if (st.contains(QStringLiteral("dirty"))) m_state.setDirty(t, st.value("dirty").toBool());
                          if (--*remaining == 0) (*done)();
                        });
  }
  // With no live page to ask there will be no answer to wait for, so the callback runs at once.
  if (*remaining == 0) (*done)();
}

void Shell::onCloseRequested(const QString& label) {
  const auto entry = m_state.window(label);
  ShellWindow* w = m_windows.value(label);
  if (!entry || !w) return;
  // The closing mark means the question is already settled, so the user is not asked a second
  // time.
  if (entry->closing) return w->closeConfirmed();
  refreshDirty(entry->tabs, [this, label] {
    // Looked up afresh, since the window may have gone while its pages were answering.
    const auto entry = m_state.window(label);
    ShellWindow* w = m_windows.value(label);
    if (!entry || !w) return;
    QStringList dirty;
    for (const QString& t : entry->tabs) {
      const auto tab = m_state.tab(t);
      if (tab && tab->dirty) dirty << tab->name;
    }
    if (dirty.isEmpty()) return w->closeConfirmed();
    const QString lang = m_state.menuLanguage();
    // One unsaved document gets a fixed sentence, several get their count, as in "3 documents have
    // unsaved changes."; the names follow in the text, one per line.
    const QString title = dirty.size() == 1
                              ? tr2(lang, "This document has unsaved changes.", "저장하지 않은 변경 내용이 있습니다.")
                              : QString::number(dirty.size()) +
                                    tr2(lang, " documents have unsaved changes.", "개 문서에 저장하지 않은 변경 내용이 있습니다.");
    const QString text = dirty.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                         tr2(lang, "Closing the window discards them.", "창을 닫으면 변경 내용을 잃습니다.");
    w->bringToFront();
    if (askToDiscard(w, lang, title, text)) {
      // Marked first, so that a further close request for this window goes straight through. The
      // window is then looked up again because it may have vanished while the question was open.
      m_state.setClosing(label, true);
      if (ShellWindow* again = m_windows.value(label)) again->closeConfirmed();
    }
  });
}

// Works in two passes. The unconfirmed one refreshes the tab's unsaved state, asks if needed and
// calls back with confirmed set; the confirmed one removes the tab from the state, the window and
// the maps.
void Shell::closeTab(const QString& tab, bool confirmed) {
  const auto entry = m_state.tab(tab);
  if (!entry) return;
  const QString window = entry->window;
  ShellWindow* w = m_windows.value(window);
  if (!w) return;
  if (!confirmed) {
    refreshDirty({tab}, [this, tab, window] {
      const auto entry = m_state.tab(tab);
      ShellWindow* w = m_windows.value(window);
      if (!entry || !w) return;
      if (!entry->dirty) return closeTab(tab, true);
      // Brings the tab forward so the user sees the document the question is about.
      showTab(window, tab, true);
      const QString lang = m_state.menuLanguage();
      const QString title = entry->name + tr2(lang, ": unsaved changes", ": 저장하지 않은 변경 내용이 있습니다");
      if (askToDiscard(w, lang, title, tr2(lang, "Closing the tab discards them.", "탭을 닫으면 변경 내용을 잃습니다.")))
        closeTab(tab, true);
    });
    return;
  }
  auto win = m_state.window(window);
  if (!win) return;
  // A window never runs out of tabs by closing them.
  if (win->tabs.size() == 1) {
    // The replacement is made while the old tab is still there, so the window is not empty in
    // between. The entry is then fetched again to take in the new tab.
    createTab(w, {}, false);
    win = m_state.window(window);
  }
  QStringList tabs = win->tabs;
  const qsizetype pos = tabs.indexOf(tab);
  tabs.removeAt(pos);
  QString active = win->active;
  // The right-hand neighbour takes over, or the left one at the end of the row. In a, b, c,
  // closing b (position 1) leaves a, c and picks c; closing c (position 2) is limited to 1 and
  // picks b.
  if (active == tab) active = tabs.value(qMin(pos, tabs.size() - 1));
  m_state.setWindowTabs(window, tabs);
  m_state.removeTab(tab);
  m_secrets.revoke(tab);
  m_state.dropStagedOf(tab);
  // The window lets go of the menu bar before the menu is deleted.
  if (NativeMenu* m = m_menus.take(tab)) {
    w->useMenuBar(nullptr);
    m->deleteLater();
  }
  w->removeView(tab);
  // The page is tracked apart from its view, so it needs its own removal. It is queued after the
  // view that shows it.
  if (QWebEnginePage* p = m_pages.take(tab)) p->deleteLater();
  showTab(window, active, true);
}

// Moves a live tab without reloading it: the page gets a new view, then both windows' tab lists
// are updated, and last the source closes or shows a neighbour. Nothing happens when source and
// target are the same.
void Shell::moveTabToWindow(const QString& tab, ShellWindow* target) {
  const auto entry = m_state.tab(tab);
  if (!entry || !target) return;
  const QString fromLabel = entry->window;
  ShellWindow* from = m_windows.value(fromLabel);
  if (!from || from == target) return;
  QWebEnginePage* page = m_pages.value(tab);
  if (!page) {
    diag("reparent", QStringLiteral("%1 has no page").arg(tab));
    return;
  }
  // A new view in the target takes over the live page: its scripts, its
  // document and its unsaved work go on as they were.
  auto* view = new QWebEngineView(target);
  view->setPage(page);
  target->addView(tab, view);
  // The page already belongs to the new view by now, so the old view can go.
  if (QWebEngineView* old = from->takeView(tab)) old->deleteLater();

  auto fromEntry = m_state.window(fromLabel);
  QStringList fromTabs = fromEntry ? fromEntry->tabs : QStringList();
  const qsizetype pos = fromTabs.indexOf(tab);
  fromTabs.removeAll(tab);
  QString fromActive = fromEntry ? fromEntry->active : QString();
  // Same neighbour rule as in closeTab; a source left without tabs has no active one.
  if (fromActive == tab) fromActive = fromTabs.isEmpty() ? QString() : fromTabs.value(qMin(pos, fromTabs.size() - 1));
  m_state.setWindowTabs(fromLabel, fromTabs);

  const auto targetEntry = m_state.window(target->label());
  // The tab lands just right of the target's active one: active at position 1 gives 2. A target
  // without an active tab, such as a newly made empty window, gives -1.
  const int at = targetEntry && !targetEntry->active.isEmpty()
                     ? int(targetEntry->tabs.indexOf(targetEntry->active)) + 1
                     : -1;
  m_state.insertTab(target->label(), tab, at);
  m_state.setTabWindow(tab, target->label());
  // The menu stays in m_menus under its tab, which lives on; only the old window gives up its bar.
  if (NativeMenu* m = m_menus.value(tab)) from->useMenuBar(nullptr), (void)m;

  if (fromTabs.isEmpty()) {
    // The emptied window has nothing left to lose, so it is marked as closing and shut without a
    // question.
    m_state.setClosing(fromLabel, true);
    from->closeConfirmed();
  } else {
    // No focus here, because the target takes it right after.
    showTab(fromLabel, fromActive, false);
  }
  target->bringToFront();
  showTab(target->label(), tab, true);
}

// Handlers may run on server threads, so they read their arguments there and post the window work.
// An "ok" from a posted command means it was queued, not that it took effect. tab_detach is the
// exception: its reply depends on the outcome, so it waits for the main thread.
void Shell::registerTabCommands() {
  CommandDispatcher& d = m_dispatcher;

  d.handle(QStringLiteral("tab_list"), [this](const CommandCall& c) {
    post([this, window = c.caller.window] { sendTabList(window); });
    return CommandReply::ok();
  });

  d.handle(QStringLiteral("tab_new"), [this](const CommandCall& c) {
    QList<OpenRequest> requests;
    const QJsonValue tokens = c.args.value(QStringLiteral("tokens"));
    if (!tokens.isArray()) throw CommandError(QStringLiteral("bad argument: tokens"));
    for (const QJsonValue& t : tokens.toArray()) {
      // Tokens are taken in the handler itself, before posting, so the posted step carries
      // finished requests.
      if (auto r = m_state.takeStaged(t.toString())) requests.append(*r);  // unknown tokens are skipped
    }
    post([this, requests, window = c.caller.window] {
      if (ShellWindow* w = m_windows.value(window)) createTab(w, requests, true);
    });
    return CommandReply::ok();
  });

  d.handle(QStringLiteral("tab_select"), [this](const CommandCall& c) {
    const QString id = argText(c.args, "id");
    post([this, id] {
      const QString window = windowOfTab(id);
      if (!window.isEmpty()) showTab(window, id, true);
    });
    return CommandReply::ok();
  });

  d.handle(QStringLiteral("tab_close"), [this](const CommandCall& c) {
    // Without an id the calling tab closes itself. The close is unconfirmed, so unsaved changes
    // still raise the question.
    const QString id = argTextOrNull(c.args, "id").value_or(c.caller.tab);
    post([this, id] { closeTab(id, false); });
    return CommandReply::ok();
  });

  d.handle(QStringLiteral("tab_move"), [this](const CommandCall& c) {
    const QString id = argText(c.args, "id");
    const qint64 to = argInteger(c.args, "to");
    post([this, id, to] {
      const QString window = windowOfTab(id);
      const auto entry = m_state.window(window);
      if (!entry) return;
      QStringList tabs = entry->tabs;
      tabs.removeAll(id);
      // The position counts in the list without the moved tab: in a, b, c, moving a to 2 inserts
      // into b, c and gives b, c, a. Negative or too large values go to the end.
      tabs.insert(to < 0 || to > tabs.size() ? tabs.size() : qsizetype(to), id);
      m_state.setWindowTabs(window, tabs);
      sendTabList(window);
    });
    return CommandReply::ok();
  });

  d.handle(QStringLiteral("tab_detach"), [this](const CommandCall& c) {
    const QString id = argText(c.args, "id");
    const auto result = callOnMain<QString>(this, m_stopping, [this, id]() -> QString {
      const QString window = windowOfTab(id);
      ShellWindow* from = m_windows.value(window);
      const auto entry = m_state.window(window);
      if (!from || !entry) return {};
      const QPoint pointer = QCursor::pos();
      // The tab's own window is tested first, so a drop on it does not reach a window lying
      // behind.
      if (!from->frameGeometry().contains(pointer)) {
        if (ShellWindow* other = windowAt(pointer, from)) {
          moveTabToWindow(id, other);
          return QStringLiteral("moved");
        }
      }
      // A lone tab already has a window to itself, so a new one would gain nothing.
      if (entry->tabs.size() <= 1) return QStringLiteral("only");
      // A new window where the tab was dropped, inside the screen's work
      // area. The system frame adds to the inner size: take its extent from
      // the window the tab came from (at least the title bar's 28 px).
      QScreen* screen = QGuiApplication::screenAt(pointer);
      if (!screen) screen = QGuiApplication::primaryScreen();
      const QRect area = screen->availableGeometry();
      const QRect frame = from->frameGeometry();
      const QRect inner = from->geometry();
      const int extraW = qMax(0, frame.width() - inner.width());
      const int extraH = qMax(ShellWindow::kCascade, frame.height() - inner.height());
      QSize size = inner.size().isValid() ? inner.size() : ShellWindow::kDefaultSize;
      // Leaves room for the frame: a 1920 by 1040 work area with extras of 0 and 28 allows at most
      // 1920 by 1012 inside.
      size = size.boundedTo(QSize(area.width() - extraW, area.height() - extraH));
      // Puts the window's corner 140 px left of and 18 px above the pointer, so the pointer ends
      // up near its top left.
      QPoint pos = pointer - QPoint(140, 18);
      // The + 1 is there because QRect's right() is left + width - 1. With an area 1920 wide from
      // 0, a width of 1280 and no extra, x may reach 640, so a drop at 1900 moves from 1760 to
      // 640. The inner qMax keeps the upper limit from falling below the lower one.
      pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() + 1 - size.width() - extraW)));
      pos.setY(qBound(area.top(), pos.y(), qMax(area.top(), area.bottom() + 1 - size.height() - extraH)));
      ShellWindow* target = createEmptyWindow(size, pos);
      if (!target) return {};
      moveTabToWindow(id, target);
      return QStringLiteral("new");
    });
    // A missing result and an empty string both end up as the same failure.
    if (!result || result->isEmpty()) return CommandReply::fail(QStringLiteral("no window"));
    return CommandReply::ok(*result);
  });

  d.handle(QStringLiteral("tab_to_window"), [this](const CommandCall& c) {
    const QString id = argText(c.args, "id");
    post([this, id] {
      if (windowOfTab(id).isEmpty()) return;
      if (ShellWindow* target = createEmptyWindow({}, {})) moveTabToWindow(id, target);
    });
    return CommandReply::ok();
  });

  d.handle(QStringLiteral("new_window"), [this](const CommandCall&) {
    post([this] {
      if (ShellWindow* w = createWindow({})) w->bringToFront();
    });
    return CommandReply::ok();
  });

  d.handle(QStringLiteral("win_control"), [this](const CommandCall& c) {
    const QString action = argText(c.args, "action");
    post([this, action, window = c.caller.window] {
      ShellWindow* w = m_windows.value(window);
      if (!w) return;
      // "close" takes the ordinary route through closeEvent, so unsaved work is asked about.
      // Unknown actions do nothing.
      if (action == QLatin1String("min")) w->showMinimized();
      else if (action == QLatin1String("max")) w->isMaximized() ? w->showNormal() : w->showMaximized();
      else if (action == QLatin1String("close")) w->close();
    });
    return CommandReply::ok();
  });

  d.handle(QStringLiteral("drag_ghost"), [this](const CommandCall& c) {
    const bool on = argBool(c.args, "on");
    const QString html = argTextOrNull(c.args, "html").value_or(QString());
    const int w = int(c.args.value(QStringLiteral("w")).toDouble(0));
    const int h = int(c.args.value(QStringLiteral("h")).toDouble(0));
    post([this, on, html, w, h] {
      // Created at the first drag command and reused from then on.
      if (!m_ghost) m_ghost = new DragGhost(this);
      if (on) m_ghost->show(html, w, h);
      else m_ghost->hide();
    });
    return CommandReply::ok();
  });

  d.handle(QStringLiteral("sync_scroll"), [this](const CommandCall& c) {
    const QString msg = argText(c.args, "msg");
    // A JSON document needs an array or object at its top, so the text is wrapped in an array and
    // the brackets are cut off again: ["hi"] becomes "hi", a quoted and escaped script literal.
    const QByteArray quoted = QJsonDocument(QJsonArray{msg}).toJson(QJsonDocument::Compact);
    const QString script = QStringLiteral("window.__orvelSync&&window.__orvelSync(%1)")
                               .arg(QString::fromUtf8(quoted.mid(1, quoted.size() - 2)));
    post([this, script, caller = c.caller.window] {
      for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        // Skips the sending window, so its own scrolling does not come back to it, and windows
        // that are already gone. In the others the active tab alone gets the message.
        if (it.key() == caller || !it.value()) continue;
        if (QWebEngineView* v = activeView(it.value())) v->page()->runJavaScript(script);
      }
    });
    return CommandReply::ok();
  });
}

}  // namespace orvel
