#pragma once
// The loopback HTTP server that serves the page to every tab and answers
// the page's commands. Bound to 127.0.0.1 only; the page's origin is
// http://orvel.localhost:<port>.

#include "asset_store.h"
#include "command_dispatcher.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace orvel {

class ConnectionGuard;
class TabSecrets;

// Host name of our origin. Chromium resolves every *.localhost name to
// loopback itself, without asking a resolver.
inline constexpr const char* kPageHost = "orvel.localhost";

// Tab label → window label, for requests already admitted.
using WindowOfTab = std::function<QString(const QString& tab)>;

class PageServer {
 public:
  PageServer(std::shared_ptr<const AssetSource> assets, const CommandDispatcher& dispatcher,
             const TabSecrets& secrets, WindowOfTab windowOf);
  ~PageServer();

  // Binds 127.0.0.1:<preferred>; when that port is taken, says so on stderr
  // and binds any free port. False when nothing could be bound.
  bool start(quint16 preferredPort);
  void stop();

  quint16 port() const { return m_port; }
  QUrl origin() const;
  QByteArray hostHeader() const;  // "orvel.localhost:<port>"

  // Open connections served at once; more wait for a thread to come free.
  static constexpr size_t kMaxConnections = 512;
  // Requests on one kept-alive connection before it is closed.
  static constexpr size_t kKeepAliveRequests = 100;

 private:
  void routes();

  std::shared_ptr<const AssetSource> m_assets;
  const CommandDispatcher& m_dispatcher;
  const TabSecrets& m_secrets;
  WindowOfTab m_windowOf;
  std::unique_ptr<httplib::Server> m_server;
  std::unique_ptr<ConnectionGuard> m_guard;
  int m_listening = -1;  // the listening socket, once bound
  std::thread m_thread;
  quint16 m_port = 0;
};

// A port that stays the same for a user across runs, so the page's origin,
// and with it its local storage, survives restarts.
quint16 preferredPortForUser(unsigned uid);

}  // namespace orvel
