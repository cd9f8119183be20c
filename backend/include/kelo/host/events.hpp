#pragma once

#include <string>

#include "kelo/common/json.hpp"

namespace kelo::host {

//! Where host events ("run:output", "run:exit", …) go. Emit may be called from any thread;
//! the page receives the events of one emitting thread in the order they were emitted.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void Emit(const std::string& name, Json payload) = 0;
};

//! Drops every event; for the command line, which has no page.
class NullEventSink final : public EventSink {
 public:
  void Emit(const std::string&, Json) override {}
};

}  // namespace kelo::host
