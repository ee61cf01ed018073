#include "system/Display.h"

#include <QLibraryInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef TABULA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The platforms the toolkit tries, in its order: the ones asked for, or else Wayland in a
// Wayland session and X in any case.
std::vector<std::string> Platforms(const TDisplayEnvironment& e) {
  std::vector<std::string> names;
  for (const std::string& entry : Split(e.platform, ';')) names.push_back(entry.substr(0, entry.find(':')));
  if (!names.empty()) return names;
  if (!e.waylandDisplay.empty() || e.sessionType == "wayland") names.push_back("wayland");
  names.push_back("xcb");
  return names;
}

bool XServerAnswers(const std::string& display) {
#ifdef TABULA_HAVE_XCB
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  const bool ok = c && !xcb_connection_has_error(c);
  if (c) xcb_disconnect(c);
  return ok;
#else
  (void)display;
  return true;
#endif
}

bool CompositorAnswers(const std::string& path) {
  sockaddr_un address{};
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
  const std::string wanted = platform == "wayland"       ? "libqwayland-generic.so"
                             : platform == "wayland-egl" ? "libqwayland-egl.so"
                                                         : "";
  for (const std::string& dir : e.pluginDirs) {
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(dir, error)) {
      const std::string name = file.path().filename().string();
      if (wanted.empty() ? name.rfind("libqwayland", 0) == 0 : name == wanted) return true;
    }
  }
  return false;
}

struct Attempt {
  std::string what; // which display, and why it could not be opened; empty when it can
  bool pluginMissing = false;
};

Attempt TryX(const TDisplayEnvironment& e) {
  if (e.display.empty()) return {"an X display (DISPLAY is not set)"};
  if (!XServerAnswers(e.display)) return {"the X display '" + e.display + "' (no X server answers there)"};
  return {};
}

Attempt TryWayland(const TDisplayEnvironment& e, const std::string& platform) {
  const std::string name = e.waylandDisplay.empty() ? "wayland-0" : e.waylandDisplay;
  const std::string display = "the Wayland display '" + name + "'";
  if (e.waylandSocket.empty()) {
    if (name[0] != '/' && e.runtimeDir.empty()) return {display + " (XDG_RUNTIME_DIR is not set)"};
    if (!CompositorAnswers(name[0] == '/' ? name : e.runtimeDir + "/" + name))
      return {display + " (no compositor answers there)"};
  }
  if (!WaylandPluginInstalled(e, platform))
    return {display + " (the toolkit's Wayland platform plugin is not installed)", true};
  return {};
}

} // namespace

TDisplayEnvironment TDisplayEnvironment::OfProcess(int argc, char** argv) {
  TDisplayEnvironment e;
  e.platform = Env("QT_QPA_PLATFORM");
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) e.platform = argv[i + 1];
  e.display = Env("DISPLAY");
  e.waylandDisplay = Env("WAYLAND_DISPLAY");
  e.waylandSocket = Env("WAYLAND_SOCKET");
  e.runtimeDir = Env("XDG_RUNTIME_DIR");
  e.sessionType = Env("XDG_SESSION_TYPE");
  for (const std::string& dir : Split(Env("QT_QPA_PLATFORM_PLUGIN_PATH"), ':')) e.pluginDirs.push_back(dir);
  for (const std::string& dir : Split(Env("QT_PLUGIN_PATH"), ':')) e.pluginDirs.push_back(dir + "/platforms");
  e.pluginDirs.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) e.pluginDirs.push_back((exe.parent_path() / "platforms").string());
  return e;
}

std::string DisplayProblem(const TDisplayEnvironment& environment) {
  std::string tried;
  bool pluginMissing = false;
  for (const std::string& platform : Platforms(environment)) {
    Attempt attempt;
    if (platform == "xcb")
      attempt = TryX(environment);
    else if (platform.rfind("wayland", 0) == 0)
      attempt = TryWayland(environment, platform);
    if (attempt.what.empty()) return {};
    tried += (tried.empty() ? "" : " nor ") + attempt.what;
    pluginMissing = pluginMissing || attempt.pluginMissing;
  }
  std::string advice =
      "start Tabula inside a desktop session, or set DISPLAY to a running X server (for example DISPLAY=:0)";
  if (pluginMissing) advice += ", or install the toolkit's Wayland platform plugin (Debian: qt6-wayland)";
  return "cannot open " + tried + "; " + advice + ".";
}

void RequireDisplay(int argc, char** argv) {
  const std::string problem = DisplayProblem(TDisplayEnvironment::OfProcess(argc, argv));
  if (problem.empty()) return;
  std::fprintf(stderr, "tabula: %s\n", problem.c_str());
  std::exit(1);
}
