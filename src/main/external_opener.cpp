#include "external_opener.h"

#include "diagnostics.h"

#include <QProcess>

namespace orvel {

bool openExternally(const QUrl& url) {
  const QString text = url.toString(QUrl::FullyEncoded);
  // Only absolute web and mail addresses come here; one that could read as
  // an option is refused outright.
  if (text.startsWith(QLatin1Char('-')) || !url.isValid()) return false;
  if (!QProcess::startDetached(QStringLiteral("xdg-open"), {text})) {
    diag("open", QStringLiteral("could not start xdg-open for %1").arg(text));
    return false;
  }
  return true;
}

}  // namespace orvel
