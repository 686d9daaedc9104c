/*
 * Hands out a random secret per issue call and later turns a presented secret back into its tab.
 * The map holds digests only, and one mutex guards it in all three methods.
 */
#include "tab_secrets.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace orvel {
namespace {
QByteArray digest(const QByteArray& secret) {
  return QCryptographicHash::hash(secret, QCryptographicHash::Sha256);
}
}  // namespace

QString TabSecrets::issue(const QString& tab) {
  QByteArray raw(32, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), raw.size() / 4);
  const QByteArray hex = raw.toHex();
  std::lock_guard lock(m_lock);
  // The digest covers the 64-character hex text, not the 32 raw bytes, because tabFor hashes the
  // text a request carries.
  m_byDigest.insert(digest(hex), tab);
  return QString::fromLatin1(hex);
}

void TabSecrets::revoke(const QString& tab) {
  std::lock_guard lock(m_lock);
  for (auto it = m_byDigest.begin(); it != m_byDigest.end();) {
    if (it.value() == tab) it = m_byDigest.erase(it);
    else ++it;
  }
}

std::optional<QString> TabSecrets::tabFor(const QByteArray& secret) const {
  if (secret.size() != 64) return std::nullopt;
  std::lock_guard lock(m_lock);
  auto it = m_byDigest.constFind(digest(secret));
  if (it == m_byDigest.cend()) return std::nullopt;
  return it.value();
}

}  // namespace orvel
