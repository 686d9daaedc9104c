#pragma once
// The checks every command request passes before anything runs: it must be
// addressed to our host, come from our own origin, and carry a live tab's
// secret. Anything else is refused with 403 and changes nothing.

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvel {

class TabSecrets;

struct RequestHeaders {
  std::optional<QByteArray> host;
  std::optional<QByteArray> origin;
  std::optional<QByteArray> secret;
};

// The calling tab's label, or nullopt when the request must be refused.
std::optional<QString> admitCommand(const RequestHeaders& headers, const QByteArray& ownHost,
                                    const TabSecrets& secrets);

// True when a request for a page file is addressed to our own host (so a
// page of another site cannot reach us through a name it rebinds to
// loopback).
bool hostMatches(const std::optional<QByteArray>& host, const QByteArray& ownHost);

}  // namespace orvel
