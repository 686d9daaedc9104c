#include "connection_guard.h"

#include "diagnostics.h"

#include <QString>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvel {

namespace {

// The library takes a head without a line end at ~170 MB/s: a sweep every
// 50 ms keeps what one connection can make it hold to a few megabytes. A
// sweep looks at the process's ~100 file numbers, some 50 µs.
constexpr auto kSweepEvery = std::chrono::milliseconds(50);
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr uint64_t kLingerBytes = 8 << 20;

struct Socket {
  int fd;
  int peerPort;
};

// A connection accepted by our server: a TCP socket on 127.0.0.1 at our
// port that is not the listening one.
std::optional<int> peerPortOf(int fd, quint16 port) {
  sockaddr_in local{};
  socklen_t len = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET ||
      ntohs(local.sin_port) != port)
    return std::nullopt;
  int listening = 0;
  len = sizeof listening;
  if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || listening) return std::nullopt;
  sockaddr_in peer{};
  len = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET)
    return std::nullopt;
  return int(ntohs(peer.sin_port));
}

std::vector<Socket> serverSockets(quint16 port) {
  std::vector<Socket> out;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || fd < 0 || fd == ::dirfd(dir)) continue;
    if (const auto peer = peerPortOf(int(fd), port)) out.push_back({int(fd), *peer});
  }
  ::closedir(dir);
  return out;
}

std::optional<uint64_t> bytesReceived(int fd) {
  tcp_info info{};
  socklen_t len = sizeof info;
  if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0 ||
      len < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
    return std::nullopt;
  return info.tcpi_bytes_received;
}

}  // namespace

ConnectionGuard::ConnectionGuard(quint16 serverPort, Limits limits) : m_port(serverPort), m_limits(limits) {}

ConnectionGuard::~ConnectionGuard() { stop(); }

void ConnectionGuard::start() {
  m_thread = std::thread([this] {
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, kSweepEvery, [this] { return m_stopping; })) {
      lock.unlock();
      sweep(Clock::now());
      lock.lock();
    }
  });
}

void ConnectionGuard::stop() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void ConnectionGuard::headArrived(int peerPort) {
  std::lock_guard lock(m_mutex);
  Connection& c = m_connections[peerPort];
  c.busy = true;
  c.sweep = m_sweeps + 1;  // not taken for gone before the next sweep has looked
}

void ConnectionGuard::responseDone(int peerPort) {
  std::unique_lock lock(m_mutex);
  auto it = m_connections.find(peerPort);
  if (it == m_connections.end()) return;
  Connection& c = it->second;
  if (c.closing) {
    m_connections.erase(it);
    lock.unlock();
    lingerAndClose(peerPort);
    return;
  }
  c.busy = false;
  c.since = Clock::now();
  const auto bytes = c.fd >= 0 ? bytesReceived(c.fd) : std::nullopt;
  c.bytesKnown = bytes.has_value();
  c.bytesAtStart = bytes.value_or(0);
}

int ConnectionGuard::findSocket(int peerPort) const {
  for (const Socket& s : serverSockets(m_port))
    if (s.peerPort == peerPort) return s.fd;
  return -1;
}

void ConnectionGuard::closeAfterResponse(int peerPort) {
  std::lock_guard lock(m_mutex);
  m_connections[peerPort].closing = true;
}

void ConnectionGuard::lingerAndClose(int peerPort) const {
  // Looked up afresh, so a number the system has since given to another
  // file is never touched. Runs on the connection's own thread, between
  // its response and the server's next read.
  const int fd = findSocket(peerPort);
  if (fd < 0) return;
  ::shutdown(fd, SHUT_WR);
  const auto until = Clock::now() + kLingerTime;
  uint64_t dropped = 0;
  char sink[64 * 1024];
  while (dropped < kLingerBytes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(left)) <= 0) break;
    const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    if (n <= 0) break;
    dropped += uint64_t(n);
  }
  ::shutdown(fd, SHUT_RD);
}

int ConnectionGuard::sweep(Clock::time_point now) {
  const std::vector<Socket> sockets = serverSockets(m_port);
  std::vector<Socket> overdue;
  {
    std::lock_guard lock(m_mutex);
    const uint64_t sweepNo = ++m_sweeps;
    for (const Socket& s : sockets) {
      auto [it, fresh] = m_connections.try_emplace(s.peerPort);
      Connection& c = it->second;
      const auto bytes = bytesReceived(s.fd);
      if (fresh) {
        c.since = now;
      } else if (c.fd >= 0 && c.fd != s.fd) {
        // The peer's port came back on a new connection.
        c = Connection{};
        c.since = now;
      }
      c.fd = s.fd;
      c.sweep = sweepNo;
      if (c.busy) continue;
      if (!c.bytesKnown && bytes) {
        c.bytesAtStart = *bytes;
        c.bytesKnown = true;
      }
      const bool late = now - c.since > m_limits.headDeadline;
      const bool large = c.bytesKnown && bytes && *bytes - c.bytesAtStart > m_limits.headBytes;
      if (late || large) overdue.push_back(s);
    }
    for (auto it = m_connections.begin(); it != m_connections.end();)
      it = it->second.sweep < sweepNo && !it->second.busy ? m_connections.erase(it) : std::next(it);
  }
  int ended = 0;
  for (const Socket& s : overdue) {
    // Only if the number still belongs to that connection.
    if (peerPortOf(s.fd, m_port) != s.peerPort) continue;
    ::shutdown(s.fd, SHUT_RDWR);
    ++ended;
  }
  if (ended)
    diag("server", QStringLiteral("ended %1 connection(s) whose request head took too long or was too large")
                       .arg(ended));
  return ended;
}

}  // namespace orvel
