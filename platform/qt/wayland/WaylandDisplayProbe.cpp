// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/wayland/WaylandDisplayProbe.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A bare connect is the whole test: it shows that something listens on the socket, and nothing is
// sent.
bool CompositorAnswers(const std::string& path) {
  sockaddr_un address{};
  // Equal length is refused too, since the copy below leaves out the terminating zero and relies
  // on the zeroed struct for it.
  if (path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

bool WaylandPluginInstalled(const TDisplayEnvironment& e, const std::string& platform) {
  namespace fs = std::filesystem;
  // Any other platform name leaves this empty, and then any file whose name starts with
  // "libqwayland" will do.
  const std::string wanted = platform == "wayland"       ? "libqwayland-generic.so"
                             : platform == "wayland-egl" ? "libqwayland-egl.so"
                                                         : "";
  for (const std::string& dir : e.pluginDirs) {
    std::error_code error;
    // A directory that cannot be opened gives an empty range through `error` instead of throwing,
    // so the search goes on with the next one.
    for (const fs::directory_entry& file : fs::directory_iterator(dir, error)) {
      const std::string name = file.path().filename().string();
      if (wanted.empty() ? name.rfind("libqwayland", 0) == 0 : name == wanted) return true;
    }
  }
  return false;
}

} // namespace

TDisplayAttempt ProbeWaylandDisplay(const TDisplayEnvironment& e, const std::string& platform) {
  const std::string name = e.waylandDisplay.empty() ? "wayland-0" : e.waylandDisplay;
  const std::string display = "the Wayland display '" + name + "'";
  // With a socket given, neither the runtime directory nor the compositor is checked, but the
  // plugin still is.
  if (e.waylandSocket.empty()) {
    if (name[0] != '/' && e.runtimeDir.empty()) return {display + " (XDG_RUNTIME_DIR is not set)"};
    // An absolute name is used as it stands; otherwise "wayland-0" under "/run/user/1000" becomes
    // "/run/user/1000/wayland-0".
    if (!CompositorAnswers(name[0] == '/' ? name : e.runtimeDir + "/" + name))
      return {display + " (no compositor answers there)"};
  }
  if (!WaylandPluginInstalled(e, platform))
    return {display + " (the toolkit's Wayland platform plugin is not installed)", true};
  return {};
}
