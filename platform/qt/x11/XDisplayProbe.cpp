// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/x11/XDisplayProbe.h"

#include <condition_variable>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <xcb/xcb.h>

namespace {

struct XServer {
  enum class Answer { Answers, Nobody, Silent, Refused };
  Answer answer = Answer::Answers;
  std::string reason{}; // what a refusing server said
  // Why the toolkit could not draw on the server's first screen; empty when it can.
  std::string colours{};
};

// The toolkit draws in true colour only: on a screen whose root visual maps pixels through a
// colour map, such as 8-bit PseudoColor, every window would stay black.
std::string ColourProblem(xcb_connection_t* c) {
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  if (!screens.rem) return "it has no screen";
  const xcb_screen_t* screen = screens.data;
  for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
    for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id != screen->root_visual) continue;
      const uint8_t kind = visuals.data->_class;
      if ((kind == XCB_VISUAL_CLASS_TRUE_COLOR || kind == XCB_VISUAL_CLASS_DIRECT_COLOR) && depths.data->depth >= 15)
        return {};
      static const char* const names[] = {"StaticGray",  "GrayScale", "StaticColor",
                                          "PseudoColor", "TrueColor", "DirectColor"};
      return "its screen is " + std::to_string(depths.data->depth) + "-bit " + (kind < 6 ? names[kind] : "unknown") +
             "; Tabula needs true colour of 15 bits or more";
    }
  return "its screen's visual is not listed";
}

XServer Connect(const std::string& display) {
  XServer server;
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (c && !xcb_connection_has_error(c))
    server.colours = ColourProblem(c);
  else
    server.answer = XServer::Answer::Nobody;
  if (c) xcb_disconnect(c);
  return server;
}

// libxcb writes the reason a server gives for refusing a connection to standard error itself.
// While it connects, standard error goes to a file of our own, from which the reason is read.
class CapturedErrors {
public:
  CapturedErrors() {
    file_ = memfd_create("tabula-x-refusal", MFD_CLOEXEC);
    saved_ = file_ >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
    if (saved_ >= 0 && dup2(file_, STDERR_FILENO) < 0) {
      close(saved_);
      saved_ = -1;
    }
  }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;
  ~CapturedErrors() {
    Restore();
    if (file_ >= 0) close(file_);
  }

  // Puts standard error back and returns what was written to it meanwhile.
  std::string Restore() {
    if (saved_ < 0) return {};
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::string text;
    char buffer[512];
    ssize_t n;
    while (text.size() < 4096 && (n = pread(file_, buffer, sizeof buffer, off_t(text.size()))) > 0)
      text.append(buffer, size_t(n));
    return text;
  }

private:
  int file_ = -1;
  int saved_ = -1;
};

// libxcb waits for the server's answer as long as it takes. The connection is made on a thread
// of its own, which is left waiting where the server stays silent past the deadline.
XServer AskXServer(const std::string& display, std::chrono::milliseconds deadline) {
  struct Probe {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<XServer> server;
  };
  const auto probe = std::make_shared<Probe>();
  CapturedErrors errors;
  std::optional<XServer> server;
  try {
    std::thread connecting([probe, display] {
      XServer answer = Connect(display);
      const std::lock_guard lock(probe->mutex);
      probe->server = std::move(answer);
      probe->done.notify_all();
    });
    {
      std::unique_lock lock(probe->mutex);
      probe->done.wait_for(lock, deadline, [&] { return probe->server.has_value(); });
      server = probe->server;
    }
    if (server)
      connecting.join();
    else
      connecting.detach();
  } catch (const std::system_error&) {
    // Without a thread to spare, the connection is made in place, with no deadline.
    server = Connect(display);
  }
  const std::string written = FirstLine(errors.Restore());
  if (!server) return {XServer::Answer::Silent};
  if (server->answer == XServer::Answer::Nobody && !written.empty()) {
    server->answer = XServer::Answer::Refused;
    server->reason = written;
  }
  return *server;
}

std::string Duration(std::chrono::milliseconds time) {
  if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " seconds";
  return std::to_string(time.count()) + " ms";
}

} // namespace

TDisplayAttempt ProbeXDisplay(const TDisplayEnvironment& e, const std::string&) {
  if (e.display.empty()) return {"an X display (DISPLAY is not set)"};
  const std::string display = "the X display '" + e.display + "'";
  const XServer server = AskXServer(e.display, e.xServerDeadline);
  switch (server.answer) {
  case XServer::Answer::Nobody: return {display + " (no X server answers there)"};
  case XServer::Answer::Silent:
    return {.what = display + " (its X server did not answer within " + Duration(e.xServerDeadline) + ")",
            .silent = true};
  case XServer::Answer::Refused: {
    // A server refuses a new client for its authorization, or when it has too many.
    const bool authorization = !Contains(server.reason, "clients");
    return {.what = display + " (its X server refused " + (authorization ? "the authorization" : "the connection") +
                    ": " + server.reason + ")",
            .refused = authorization};
  }
  case XServer::Answer::Answers: break;
  }
  if (!server.colours.empty()) return {.what = display + " (" + server.colours + ")", .colours = true};
  return {};
}
