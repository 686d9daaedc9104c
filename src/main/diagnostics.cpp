/*
 * Writes each message to stderr as one line, turning newlines into spaces and holding a lock so
 * threads' messages do not mix.
 */
#include "diagnostics.h"

#include <cstdio>
#include <mutex>

namespace orvel {

void diag(const char* area, const QString& text) {
  static std::mutex lock;
  QString line = text;
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QByteArray bytes = QByteArray(area) + ": " + line.toUtf8() + '\n';
  std::lock_guard guard(lock);
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  std::fflush(stderr);
}

}  // namespace orvel
