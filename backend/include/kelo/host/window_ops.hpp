#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelo::host {

//! Size of the monitor that shows the window, in physical pixels, and its scale factor.
struct MonitorInfo {
  int width = 0;
  int height = 0;
  double scale = 1.0;
};

//! Window operations the page may ask for. Implementations marshal to their UI thread; every
//! call may come from the command thread.
class WindowOps {
 public:
  virtual ~WindowOps() = default;
  virtual void Reveal() = 0;  //!< show and focus; failures ignored
  virtual void SetSize(int width, int height) = 0;
  virtual void SetMinSize(int width, int height) = 0;
  virtual void Center() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual std::optional<MonitorInfo> Monitor() = 0;
  //! While on, closing the window only sends "window:close-request" to the page, which asks the
  //! user and then calls `Close`. Off by default (the launcher closes at once).
  virtual void GuardClose(bool) {}
  //! Closes the window for good.
  virtual void Close() {}
};

//! One file-type filter of a picker: a label and patterns such as "*.py".
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;
};

//! Native pickers of the window. Each answers nullopt when the user cancels.
class DialogOps {
 public:
  virtual ~DialogOps() = default;
  virtual std::optional<std::string> PickDirectory(const std::string& title) = 0;
  virtual std::optional<std::vector<std::string>> PickFiles(const std::string& title,
                                                            const std::vector<FileFilter>& filters,
                                                            bool multiple) = 0;
};

}  // namespace kelo::host
