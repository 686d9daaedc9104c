/*
 * Loads the bridge source from the resources, replaces its two placeholders with JavaScript string
 * literals, and wraps the result as a web engine script.
 */
#include "bridge_script.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace orvel {

namespace {
// QJsonDocument takes only an array or object at the top, so the string is wrapped in an array and
// the brackets are cut off. The quotes stay, so placeholders must stand unquoted in the script.
QString jsString(const QString& s) {
  const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(a.mid(1, a.size() - 2));
}
}  // namespace

QString bridgeSource(const QString& secret, const QUrl& origin) {
  QFile f(QStringLiteral(":/bridge/bridge.js"));
  f.open(QIODevice::ReadOnly);
  QString src = QString::fromUtf8(f.readAll());
  src.replace(QStringLiteral("__ORVEL_SECRET__"), jsString(secret));
  src.replace(QStringLiteral("__ORVEL_ORIGIN__"), jsString(origin.toString(QUrl::RemovePath)));
  return src;
}

QWebEngineScript bridgeScript(const QString& secret, const QUrl& origin) {
  QWebEngineScript s;
  s.setName(QStringLiteral("orvel-bridge"));
  s.setSourceCode(bridgeSource(secret, origin));
  s.setInjectionPoint(QWebEngineScript::DocumentCreation);
  s.setWorldId(QWebEngineScript::MainWorld);
  s.setRunsOnSubFrames(false);
  return s;
}

}  // namespace orvel
