/*
 * Runs named commands on worker threads and hands each reply to a callback. Each TaskQueue owns a
 * fixed set of threads. They pull posted closures in order from one deque guarded by a mutex. The
 * Dispatcher looks a command up in its table and posts it either to a shared pool or to a
 * one-thread queue, so commands not marked Background run one at a time in call order. The two
 * waiting helpers turn this callback style into a blocking call: they wait on a promise that the
 * posted closure fulfils.
 */
#include "kelo/host/dispatcher.hpp"

#include <future>

namespace kelo::host {

TaskQueue::TaskQueue(size_t threads) {
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

TaskQueue::~TaskQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void TaskQueue::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskQueue::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // The queue can be empty here only when stopping is set, so tasks already posted still run
      // before the destructor's join returns.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

// inline_ holds exactly one thread, and that single thread is what makes the non-background
// commands run one after another.
Dispatcher::Dispatcher(CommandContext context, std::span<const Command> table, size_t workers)
    : context_(context), table_(table), pool_(workers), inline_(1) {}

void Dispatcher::Invoke(std::string name, Json args, std::function<void(Reply)> done) {
  const Command* command = FindCommand(name, table_);
  auto run = [this, name = std::move(name), args = std::move(args), done = std::move(done)] {
    Result<Json> result = RunCommand(context_, name, args, table_);
    Reply reply;
    if (result) {
      reply.ok = true;
      reply.value = std::move(result).value();
    } else {
      reply.error = result.error();
    }
    done(std::move(reply));
  };
  // Unknown names and argument errors are answered from the command thread as well, so that
  // replies keep the order of the calls.
  if (command != nullptr && command->mode == RunMode::Background) {
    pool_.Post(std::move(run));
  } else {
    inline_.Post(std::move(run));
  }
}

Reply Dispatcher::InvokeAndWait(std::string name, Json args) {
  auto promise = std::make_shared<std::promise<Reply>>();
  auto future = promise->get_future();
  Invoke(std::move(name), std::move(args),
         [promise](Reply reply) { promise->set_value(std::move(reply)); });
  return future.get();
}

void Dispatcher::RunInlineAndWait(const std::function<void(CommandContext&)>& task) {
  auto promise = std::make_shared<std::promise<void>>();
  auto future = promise->get_future();
  inline_.Post([this, &task, promise] {
    try {
      task(context_);
    } catch (...) {
      // The caller hears of nothing but the end of the task.
    }
    promise->set_value();
  });
  future.get();
}

}  // namespace kelo::host
