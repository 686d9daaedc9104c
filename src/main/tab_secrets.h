#pragma once
// Per-tab secrets. Only a tab's injected bridge script knows its secret;
// a command request names its tab by carrying it.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace orvel {

class TabSecrets {
 public:
  // Makes a fresh random secret for the tab (hex text) and remembers it.
  QString issue(const QString& tab);
  void revoke(const QString& tab);
  std::optional<QString> tabFor(const QByteArray& secret) const;

 private:
  mutable std::mutex m_lock;
  // Keyed by the secret's SHA-256, so lookups don't compare secrets directly.
  QHash<QByteArray, QString> m_byDigest;
};

}  // namespace orvel
