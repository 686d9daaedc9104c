#pragma once
// A top-level window: shows one tab web view at a time. On Linux it keeps
// the system frame; the page draws its own title bar and tab strip inside.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QMenuBar;
class QStackedLayout;
class QWebEngineView;

namespace orvel {

class ShellWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr QSize kDefaultSize{1280, 880};
  static constexpr QSize kMinimumSize{720, 540};
  static constexpr int kCascade = 28;

  explicit ShellWindow(const QString& label);

  const QString& label() const { return m_label; }
  void addView(const QString& tab, QWebEngineView* view);
  void removeView(const QString& tab);
  QWebEngineView* view(const QString& tab) const { return m_views.value(tab); }
  const QHash<QString, QWebEngineView*>& views() const { return m_views; }
  void showView(const QString& tab, bool focus);
  // Shows a native menu bar when the desktop has an application menu bar
  // to put it in; otherwise the window shows none.
  void useMenuBar(QMenuBar* bar);
  void bringToFront();
  // Closes without asking again (the question was answered or not needed).
  void closeConfirmed();
  // Hands a tab's view over without deleting it.
  QWebEngineView* takeView(const QString& tab);

 signals:
  void activated(const QString& label);
  void closed(const QString& label);
  void closeRequested(const QString& label);

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QString m_label;
  QStackedLayout* m_stack;
  QHash<QString, QWebEngineView*> m_views;
  QPointer<QMenuBar> m_menuBar;
  bool m_closeConfirmed = false;
};

}  // namespace orvel
