/*
 * Shows page markup in a frameless web view and moves it with the pointer. The first show builds
 * the window, profile and view, and later calls reuse them with new content. While the card is
 * shown, a timer polls the global cursor position, since the window itself takes no pointer input.
 * hide stops the timer but keeps the window for the next drag.
 */
#include "drag_ghost.h"

#include <QCursor>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWidget>

namespace orvel {

namespace {
// Keeps the card right of and below the pointer: a pointer at (100, 100) puts its corner at (114,
// 118).
const QPoint kOffset(14, 18);

// The card is the page's own markup: it may show pictures from data: URLs
// and nothing from anywhere else.
class DataOnly : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    // The card's own document is a data: URL too, so it passes this check.
    if (info.requestUrl().scheme() != QLatin1String("data")) info.block(true);
  }
};
}  // namespace

DragGhost::DragGhost(QObject* parent) : QObject(parent) {
  m_timer.setInterval(15);
  connect(&m_timer, &QTimer::timeout, this, &DragGhost::follow);
}

// The window has no parent, so nothing else deletes it. Deleting it here also destroys the view
// and page before the profile, a child of this object that goes later; a page must not outlive its
// profile.
DragGhost::~DragGhost() { delete m_window; }

// Encoding keeps the markup in one piece: a "#" becomes %23, where a bare one would start the
// fragment and cut the document short.
QByteArray DragGhost::cardUrl(const QString& html) {
  const QByteArray doc =
      QByteArray("<!doctype html><meta charset=utf-8><style>html,body{margin:0;background:transparent;"
                 "overflow:hidden}</style>") +
      html.toUtf8();
  // Letters, digits and - _ . ~ : / ; , = + ( ) ' ! * stay; every other byte
  // becomes %XX with upper-case digits.
  return "data:text/html;charset=utf-8," + doc.toPercentEncoding(":/;,=+()'!*");
}

void DragGhost::show(const QString& html, int w, int h) {
  if (!m_window) {
    m_window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                        Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                                        Qt::X11BypassWindowManagerHint);
    m_window->setObjectName(QStringLiteral("ghost"));
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_window->setWindowTitle(QString());
    m_window->resize(150, 200);
    m_profile = new QWebEngineProfile(this);  // off the record
    m_profile->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    m_profile->setUrlRequestInterceptor(new DataOnly(m_profile));
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(m_window);
    m_view->setPage(new QWebEnginePage(m_profile, m_view));
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_view);
  }
  // Without two positive sizes the card keeps its present size, 150 by 200 at first. Larger values
  // are capped: 3000 by 100 becomes 2000 by 100.
  if (w > 0 && h > 0) m_window->resize(qBound(1, w, 2000), qBound(1, h, 2000));
  m_view->setUrl(QUrl(QString::fromLatin1(cardUrl(html))));
  // Recorded before the timer runs, so the first tick moves the card only if the pointer has moved
  // since.
  m_last = QCursor::pos();
  m_window->move(m_last + kOffset);
  m_window->show();
  m_window->raise();
  if (!m_timer.isActive()) m_timer.start();
}

void DragGhost::hide() {
  m_timer.stop();
  if (m_window) m_window->hide();
}

bool DragGhost::visible() const { return m_window && m_window->isVisible(); }

// Does nothing while the pointer rests, which spares a window move on each 15 ms tick.
void DragGhost::follow() {
  const QPoint p = QCursor::pos();
  if (p == m_last || !m_window) return;
  m_last = p;
  m_window->move(p + kOffset);
}

}  // namespace orvel
