#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kelo/host/window_ops.hpp"

namespace kelo::studio {

//! The main window with its web view. Public methods may be called from any thread; they reach
//! the platform's `...Impl` methods on the UI thread. One platform file implements the Impls.
class Window : public host::WindowOps {
 public:
  //! Called on the UI thread with each message the page posts.
  using MessageHandler = std::function<void(const std::string& message)>;

  //! The window is shown at once, painted in the theme's background (`dark`), and the page
  //! draws into it when it has loaded.
  static std::unique_ptr<Window> Create(MessageHandler on_message, bool dark = false);
  ~Window() override = default;

  //! Runs the UI loop until the window closes; answers the process exit code.
  virtual int Run() = 0;

  //! Delivers one JSON message to the page (a reply or an event), keeping the order of calls.
  virtual void Post(const std::string& json_message) = 0;

  void Reveal() override { RevealImpl(); }
  void SetSize(int width, int height) override { SetSizeImpl(width, height); }
  void SetMinSize(int width, int height) override { SetMinSizeImpl(width, height); }
  void Center() override { CenterImpl(); }
  void SetTitle(const std::string& title) override { SetTitleImpl(title); }
  std::optional<host::MonitorInfo> Monitor() override { return MonitorImpl(); }
  void GuardClose(bool on) override { GuardCloseImpl(on); }
  void Close() override { CloseImpl(); }

 protected:
  virtual void RevealImpl() = 0;
  virtual void SetSizeImpl(int width, int height) = 0;
  virtual void SetMinSizeImpl(int width, int height) = 0;
  virtual void CenterImpl() = 0;
  virtual void SetTitleImpl(const std::string& title) = 0;
  virtual std::optional<host::MonitorInfo> MonitorImpl() = 0;
  virtual void GuardCloseImpl(bool on) = 0;
  virtual void CloseImpl() = 0;
};

//! The window's native pickers, when its platform has them.
host::DialogOps* DialogsOf(Window* window);

}  // namespace kelo::studio
