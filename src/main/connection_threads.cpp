#include "connection_threads.h"

#include <chrono>
#include <thread>

namespace orvel {

namespace {
// How long a thread without a connection waits for the next one.
constexpr auto kIdleWait = std::chrono::seconds(20);
}  // namespace

ConnectionThreads::ConnectionThreads(size_t maxThreads, size_t keptIdle)
    : m_max(maxThreads), m_keptIdle(keptIdle) {}

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::enqueue(std::function<void()> fn) {
  std::unique_lock lock(m_mutex);
  m_queue.push_back(std::move(fn));
  // A waiting thread takes it; otherwise a new one, unless at the cap (then
  // the connection waits in the queue for the first thread to come free).
  if (m_idle >= m_queue.size() || m_threads >= m_max) {
    m_wake.notify_one();
    return;
  }
  ++m_threads;
  lock.unlock();
  std::thread([this] { work(); }).detach();
}

void ConnectionThreads::work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (m_queue.empty()) {
      if (m_stopping) break;
      ++m_idle;
      const bool woken = m_wake.wait_for(lock, kIdleWait, [this] { return m_stopping || !m_queue.empty(); });
      --m_idle;
      if (!woken && m_threads > m_keptIdle) break;
      continue;
    }
    std::function<void()> fn = std::move(m_queue.front());
    m_queue.pop_front();
    lock.unlock();
    fn();
    lock.lock();
  }
  --m_threads;
  m_ended.notify_all();
}

void ConnectionThreads::shutdown() {
  std::unique_lock lock(m_mutex);
  m_stopping = true;
  m_wake.notify_all();
  m_ended.wait(lock, [this] { return m_threads == 0; });
}

size_t ConnectionThreads::threads() const {
  std::lock_guard lock(m_mutex);
  return m_threads;
}

}  // namespace orvel
