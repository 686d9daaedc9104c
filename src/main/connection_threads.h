#pragma once
// The page server's connection threads. The server gives each connection a
// thread for as long as it stays open, so a fixed pool lets a handful of
// slow or idle connections starve every tab's bridge calls (80 connections
// trickling one header line every 3 s did, with 64 threads). Here a
// connection gets a thread of its own, up to a cap; idle threads wait a
// while for the next connection and then end.

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace orvel {

class ConnectionThreads : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(size_t maxThreads, size_t keptIdle = 8);
  ~ConnectionThreads() override;

  void enqueue(std::function<void()> fn) override;
  // Runs what is queued, then waits for every thread to end.
  void shutdown() override;

  size_t threads() const;

 private:
  void work();

  const size_t m_max;
  const size_t m_keptIdle;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_ended;
  std::deque<std::function<void()>> m_queue;
  size_t m_threads = 0;
  size_t m_idle = 0;
  bool m_stopping = false;
};

}  // namespace orvel
