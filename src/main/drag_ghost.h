#pragma once
// The small preview that follows the pointer while a tab is dragged out of
// its strip. It never takes the focus and lets the pointer through, so the
// window being dragged from keeps both.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QWebEngineView;
class QWebEngineProfile;
class QWidget;

namespace orvel {

class DragGhost : public QObject {
  Q_OBJECT
 public:
  explicit DragGhost(QObject* parent = nullptr);
  ~DragGhost() override;

  // Shows (or updates) the card: `html` is the card's markup from the page,
  // shown with scripts off in a private profile.
  void show(const QString& html, int w, int h);
  void hide();
  bool visible() const;

  // The data URL the card is loaded from.
  static QByteArray cardUrl(const QString& html);

 private:
  void follow();
  QPointer<QWidget> m_window;
  QWebEngineView* m_view = nullptr;
  QWebEngineProfile* m_profile = nullptr;
  QTimer m_timer;
  QPoint m_last;
};

}  // namespace orvel
