#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kelo/host/command.hpp"

namespace kelo::host {

//! The answer to one call: a value, or one error string.
struct Reply {
  bool ok = false;
  Json value;
  std::string error;
};

//! A fixed set of threads draining one FIFO queue of tasks.
class TaskQueue {
 public:
  explicit TaskQueue(size_t threads);
  ~TaskQueue();
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  void Post(std::function<void()> task);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

//! Runs calls from the page: inline commands one at a time on a dedicated command thread,
//! background commands on a worker pool. `done` is called on the thread that ran the command.
class Dispatcher {
 public:
  explicit Dispatcher(CommandContext context, std::span<const Command> table = CommandTable(),
                      size_t workers = 4);

  void Invoke(std::string name, Json args, std::function<void(Reply)> done);

  //! Invokes and waits for the reply (serve mode's request threads use it).
  Reply InvokeAndWait(std::string name, Json args);

  //! Runs `task` on the command thread after the calls queued before it, and waits for it:
  //! for routes of serve mode that reach the editor's store without being a command of the
  //! table. Exceptions of the task stay on the command thread (the task must catch its own).
  void RunInlineAndWait(const std::function<void(CommandContext&)>& task);

  CommandContext& context() { return context_; }

 private:
  CommandContext context_;
  std::span<const Command> table_;
  TaskQueue pool_;      // declared before inline_ so that it is destroyed after it
  TaskQueue inline_;
};

}  // namespace kelo::host
