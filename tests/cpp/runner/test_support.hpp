// Helpers for tests that start real children: a scratch folder, executable fake interpreters,
// a recording event sink and process-liveness checks.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/host/events.hpp"

namespace kelo::testing {

//! The interpreter with tkinter, pip and venv on these machines.
inline constexpr const char* kSystemPython = "/usr/bin/python3";

//! A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("kelo-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

//! Writes a shell script and makes it executable (a fake interpreter).
inline void WriteExecutable(const std::filesystem::path& path, const std::string& body) {
  WriteText(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
}

//! True while `pid` names a process that has not ended (a zombie counts as ended).
inline bool IsAlive(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

//! Waits until `pid` has ended; false when it is still alive after `limit`.
inline bool WaitGone(int pid, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (IsAlive(pid)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

//! Waits until `pred` holds, checking every 10 ms.
inline bool Eventually(const std::function<bool()>& pred,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

//! Keeps every event with its name, in arrival order.
class RecordingSink final : public host::EventSink {
 public:
  struct Event {
    std::string name;
    Json payload;
  };

  void Emit(const std::string& name, Json payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({name, std::move(payload)});
    changed_.notify_all();
  }

  std::vector<Event> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

  //! The joined "run:output" text of one stream ("" for both).
  std::string Output(const std::string& stream = "") {
    std::string text;
    for (const auto& e : Events()) {
      if (e.name != "run:output") continue;
      if (!stream.empty() && e.payload["stream"] != stream) continue;
      text += e.payload["text"].get<std::string>();
    }
    return text;
  }

  std::vector<Json> Exits() {
    std::vector<Json> codes;
    for (const auto& e : Events()) {
      if (e.name == "run:exit") codes.push_back(e.payload["code"]);
    }
    return codes;
  }

  //! Waits until `pred` holds over the events; false after `limit`.
  bool WaitFor(const std::function<bool(const std::vector<Event>&)>& pred,
               std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return pred(events_); });
  }

  bool WaitForOutput(const std::string& needle,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    return WaitFor(
        [&](const std::vector<Event>& events) {
          std::string text;
          for (const auto& e : events) {
            if (e.name == "run:output") text += e.payload["text"].get<std::string>();
          }
          return text.find(needle) != std::string::npos;
        },
        limit);
  }

  bool WaitForExit(std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    return WaitFor(
        [](const std::vector<Event>& events) {
          for (const auto& e : events) {
            if (e.name == "run:exit") return true;
          }
          return false;
        },
        limit);
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

}  // namespace kelo::testing
