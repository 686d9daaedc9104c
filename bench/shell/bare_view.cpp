// The baseline for start-up time: a bare QWebEngineView that loads one URL,
// with nothing of the shell around it.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  QWebEngineView view;
  view.resize(1280, 880);
  view.load(QUrl(QString::fromLocal8Bit(argv[1])));
  view.show();
  return app.exec();
}
