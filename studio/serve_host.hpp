#pragma once

#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "kelo/host/events.hpp"

namespace kelo::studio {

//! Fans host events out to every connected event stream, in emission order.
class EventHub final : public host::EventSink {
 public:
  struct Subscriber {
    std::deque<std::string> frames;  // ready-made "event:/data:" frames
    bool closed = false;
  };

  void Emit(const std::string& name, Json payload) override;
  std::shared_ptr<Subscriber> Subscribe();
  void Unsubscribe(const std::shared_ptr<Subscriber>& subscriber);
  //! Waits up to `timeout_ms` for frames; answers them (possibly none) and whether to go on.
  bool Next(const std::shared_ptr<Subscriber>& subscriber, int timeout_ms, std::string& out);
  void CloseAll();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::list<std::shared_ptr<Subscriber>> subscribers_;
};

//! Runs the host without a window: the UI and the command protocol over loopback HTTP.
//! Prints `http://127.0.0.1:PORT/#token=TOKEN` as the first line of standard output.
int RunServeMode(int port, const std::string& startup_project = {});

}  // namespace kelo::studio
