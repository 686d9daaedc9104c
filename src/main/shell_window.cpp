/*
 * Stacks the web views of a window's tabs, brings one of them forward at a time, and turns window
 * events into signals that carry the window's label. Views come in through addView and leave
 * either deleted by removeView or alive through takeView. An ordinary close is refused and becomes
 * closeRequested; closeConfirmed sets a flag and closes again, and that second pass emits closed.
 */
#include "shell_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QIcon>
#include <QMenuBar>
#include <QStackedLayout>
#include <QWebEngineView>

namespace orvel {

ShellWindow::ShellWindow(const QString& label) : m_label(label), m_stack(new QStackedLayout(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Orvel"));
  setWindowIcon(QIcon(QStringLiteral(":/desktop/orvel.svg")));
  setMinimumSize(kMinimumSize);
  resize(kDefaultSize);
  m_stack->setContentsMargins(0, 0, 0, 0);
}

void ShellWindow::addView(const QString& tab, QWebEngineView* view) {
  m_views.insert(tab, view);
  m_stack->addWidget(view);
}

void ShellWindow::removeView(const QString& tab) {
  if (QWebEngineView* v = m_views.take(tab)) {
    m_stack->removeWidget(v);
    // Deletion waits for the event loop, so a call made from within the view's own event handling
    // does not destroy it midway.
    v->deleteLater();
  }
}

void ShellWindow::showView(const QString& tab, bool focus) {
  QWebEngineView* v = m_views.value(tab);
  if (!v) return;
  m_stack->setCurrentWidget(v);
  if (focus) v->setFocus();
}

void ShellWindow::useMenuBar(QMenuBar* bar) {
  if (m_menuBar == bar) return;
  if (m_menuBar) {
    // Without a parent here the bar outlives this window, which deletes itself on close.
    m_stack->setMenuBar(nullptr);
    m_menuBar->setParent(nullptr);
  }
  m_menuBar = nullptr;
  if (bar && bar->isNativeMenuBar()) {
    m_stack->setMenuBar(bar);
    m_menuBar = bar;
  }
}

void ShellWindow::bringToFront() {
  // Clears the minimised bit alone, so a maximised window comes back maximised.
  if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

void ShellWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit activated(m_label);
  QWidget::changeEvent(event);
}

void ShellWindow::closeConfirmed() {
  m_closeConfirmed = true;
  close();
}

QWebEngineView* ShellWindow::takeView(const QString& tab) {
  QWebEngineView* v = m_views.take(tab);
  if (v) m_stack->removeWidget(v);
  return v;
}

// Every close (the frame's button, the window manager, the menu) asks the
// shell first; the shell answers with closeConfirmed().
void ShellWindow::closeEvent(QCloseEvent* event) {
  if (!m_closeConfirmed) {
    event->ignore();
    emit closeRequested(m_label);
    return;
  }
  event->accept();
  emit closed(m_label);
}

}  // namespace orvel
