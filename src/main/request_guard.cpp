/*
 * Decides whether a request may proceed by comparing its Host and Origin with our own, ignoring
 * case, and then looking its secret up.
 */
#include "request_guard.h"

#include "tab_secrets.h"

namespace orvel {

bool hostMatches(const std::optional<QByteArray>& host, const QByteArray& ownHost) {
  return host && host->compare(ownHost, Qt::CaseInsensitive) == 0;
}

std::optional<QString> admitCommand(const RequestHeaders& headers, const QByteArray& ownHost,
                                    const TabSecrets& secrets) {
  if (!hostMatches(headers.host, ownHost)) return std::nullopt;
  // The scheme and port count too: a page on another local port has a different origin.
  if (!headers.origin || headers.origin->compare("http://" + ownHost, Qt::CaseInsensitive) != 0)
    return std::nullopt;
  if (!headers.secret) return std::nullopt;
  return secrets.tabFor(*headers.secret);
}

}  // namespace orvel
