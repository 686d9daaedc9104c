#pragma once
// Running window work on the main thread from a server thread and waiting
// for its answer. The wait ends early when the shell is shutting down.

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace orvel {

template <class T>
std::optional<T> callOnMain(QObject* context, const std::atomic<bool>& stopping, std::function<T()> fn) {
  auto promise = std::make_shared<std::promise<T>>();
  std::future<T> future = promise->get_future();
  QMetaObject::invokeMethod(
      context, [promise, fn = std::move(fn)] { promise->set_value(fn()); }, Qt::QueuedConnection);
  using namespace std::chrono_literals;
  while (future.wait_for(100ms) != std::future_status::ready) {
    if (stopping.load()) return std::nullopt;
  }
  try {
    return future.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // the event loop ended before running it
  }
}

}  // namespace orvel
