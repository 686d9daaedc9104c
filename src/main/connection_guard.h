#pragma once
// Holds every connection to the page server to a deadline and a size for
// its request head. The server library reads a head line by line with no
// bound of its own, so a peer trickling one header line every few seconds,
// or sending endless bytes without a line end, would hold a thread (and its
// memory) for as long as it likes. A sweep every 50 ms finds our
// connections among the process's sockets and ends those that have spent too
// long, or received too many bytes, waiting for a complete head.

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace orvel {

class ConnectionGuard {
 public:
  using Clock = std::chrono::steady_clock;

  struct Limits {
    Clock::duration headDeadline = std::chrono::seconds(10);
    uint64_t headBytes = 64 * 1024;
  };

  explicit ConnectionGuard(quint16 serverPort) : ConnectionGuard(serverPort, Limits{}) {}
  ConnectionGuard(quint16 serverPort, Limits limits);
  ~ConnectionGuard();

  void start();
  void stop();

  // On the connection's thread: a request's head has arrived complete.
  void headArrived(int peerPort);
  // After its response went out: the connection now waits for its next head.
  void responseDone(int peerPort);
  // Ends the connection once its response is out: a refused request's body
  // is never read. Closing with unread bytes would reset the connection and
  // could take the response with it, so the rest that arrives for a moment
  // is read and dropped first (at most a second and 8 MiB).
  void closeAfterResponse(int peerPort);

  // One look at every connection; answers how many were ended.
  int sweep(Clock::time_point now);

 private:
  struct Connection {
    int fd = -1;
    bool busy = false;           // between its head and its response
    bool closing = false;        // ends after this response
    Clock::time_point since{};   // waiting for a head since
    uint64_t bytesAtStart = 0;   // bytes received when the wait began
    bool bytesKnown = false;
    uint64_t sweep = 0;          // last sweep that saw it
  };

  int findSocket(int peerPort) const;
  void lingerAndClose(int peerPort) const;

  const quint16 m_port;
  const Limits m_limits;
  std::mutex m_mutex;
  std::unordered_map<int, Connection> m_connections;  // by the peer's port
  uint64_t m_sweeps = 0;
  std::thread m_thread;
  std::condition_variable m_wake;
  bool m_stopping = false;
};

}  // namespace orvel
