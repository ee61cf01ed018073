#include "system/Display.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A Wayland display that answers: a listening socket in a runtime folder of its own.
class LiveCompositor {
public:
  LiveCompositor() {
    path_ = dir_.path().toStdString() + "/wayland-live";
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path_.copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd_, 4) != 0)
      ADD_FAILURE() << "cannot listen on " << path_;
  }
  ~LiveCompositor() { close(fd_); }
  std::string RuntimeDir() const { return dir_.path().toStdString(); }

private:
  QTemporaryDir dir_;
  std::string path_;
  int fd_ = -1;
};

struct PluginDirs {
  QTemporaryDir empty;
  QTemporaryDir withWayland;
  PluginDirs() { std::ofstream(withWayland.path().toStdString() + "/libqwayland-generic.so") << "plugin"; }
};

// A display number no X server uses on this machine.
std::string DeadXDisplay() {
  for (int n = 4711; n < 4811; ++n)
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0) return ":" + std::to_string(n);
  return ":4711";
}

} // namespace

TEST(Display, NamesTheDisplayThatCannotBeOpenedOrFindsOneThatCan) {
  LiveCompositor compositor;
  PluginDirs plugins;
  const std::string dead = DeadXDisplay();
  const std::string empty = plugins.empty.path().toStdString();
  const std::string installed = plugins.withWayland.path().toStdString();
  struct Case {
    const char* what;
    TDisplayEnvironment environment;
    std::vector<std::string> expected; // parts of the line; none when a display opens
  };
  const Case cases[] = {
      {"nothing set", {}, {"cannot open an X display (DISPLAY is not set)", "start Tabula inside a desktop session"}},
      {"no X server there", {.display = dead}, {"the X display '" + dead + "' (no X server answers there)"}},
      {"X asked for by name", {.platform = "xcb", .display = dead}, {"'" + dead + "'"}},
      {"Wayland without XWayland and without the plugin",
       {.waylandDisplay = "wayland-live", .runtimeDir = compositor.RuntimeDir(), .pluginDirs = {empty}},
       {"the Wayland display 'wayland-live' (the toolkit's Wayland platform plugin is not installed)",
        "nor an X display (DISPLAY is not set)", "qt6-wayland"}},
      {"Wayland asked for, the plugin missing",
       {.platform = "wayland",
        .display = dead,
        .waylandDisplay = "wayland-live",
        .runtimeDir = compositor.RuntimeDir(),
        .pluginDirs = {empty}},
       {"the Wayland display 'wayland-live' (the toolkit's Wayland platform plugin is not installed)", "qt6-wayland"}},
      {"Wayland with its plugin",
       {.waylandDisplay = "wayland-live", .runtimeDir = compositor.RuntimeDir(), .pluginDirs = {installed}},
       {}},
      {"a Wayland session whose compositor is gone",
       {.waylandDisplay = "wayland-gone", .runtimeDir = compositor.RuntimeDir(), .pluginDirs = {installed}},
       {"the Wayland display 'wayland-gone' (no compositor answers there)"}},
      {"a Wayland session without a runtime folder",
       {.sessionType = "wayland", .pluginDirs = {installed}},
       {"the Wayland display 'wayland-0' (XDG_RUNTIME_DIR is not set)"}},
      {"a connection handed over by the compositor",
       {.waylandDisplay = "x", .waylandSocket = "5", .pluginDirs = {installed}},
       {}},
      {"a fallback list, the second one works",
       {.platform = "xcb;wayland",
        .display = dead,
        .waylandDisplay = "wayland-live",
        .runtimeDir = compositor.RuntimeDir(),
        .pluginDirs = {installed}},
       {}},
      {"a platform that needs no display server", {.platform = "offscreen"}, {}},
      {"platform arguments after the name", {.platform = "xcb:nograb", .display = dead}, {"'" + dead + "'"}},
  };
  for (const Case& c : cases) {
    const std::string line = DisplayProblem(c.environment);
    if (c.expected.empty()) {
      EXPECT_EQ(line, "") << c.what;
      continue;
    }
    EXPECT_EQ(line.rfind("cannot open ", 0), 0u) << c.what << ": " << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.what << ": " << line;
    for (const std::string& part : c.expected) EXPECT_NE(line.find(part), std::string::npos) << c.what << ": " << line;
  }
}
