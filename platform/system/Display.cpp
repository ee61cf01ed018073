#include "system/Display.h"

#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>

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

struct XServer {
  bool answers = false;
  // Why the toolkit could not draw on the server's first screen; empty when it can.
  std::string colours{};
};

#ifdef TABULA_HAVE_XCB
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
#endif

XServer AskXServer(const std::string& display) {
#ifdef TABULA_HAVE_XCB
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  XServer server;
  server.answers = c && !xcb_connection_has_error(c);
  if (server.answers) server.colours = ColourProblem(c);
  if (c) xcb_disconnect(c);
  return server;
#else
  (void)display;
  return {true};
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
  bool colours = false;
};

Attempt TryX(const TDisplayEnvironment& e) {
  if (e.display.empty()) return {"an X display (DISPLAY is not set)"};
  const XServer server = AskXServer(e.display);
  if (!server.answers) return {"the X display '" + e.display + "' (no X server answers there)"};
  if (!server.colours.empty()) return {"the X display '" + e.display + "' (" + server.colours + ")", false, true};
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
  bool colours = false;
  for (const std::string& platform : Platforms(environment)) {
    Attempt attempt;
    if (platform == "xcb")
      attempt = TryX(environment);
    else if (platform.rfind("wayland", 0) == 0)
      attempt = TryWayland(environment, platform);
    if (attempt.what.empty()) return {};
    tried += (tried.empty() ? "" : " nor ") + attempt.what;
    pluginMissing = pluginMissing || attempt.pluginMissing;
    colours = colours || attempt.colours;
  }
  std::string advice =
      "start Tabula inside a desktop session, or set DISPLAY to a running X server (for example DISPLAY=:0)";
  if (colours) advice += ", or start the X server with 24-bit colour";
  if (pluginMissing) advice += ", or install the toolkit's Wayland platform plugin (Debian: qt6-wayland)";
  return "cannot open " + tried + "; " + advice + ".";
}

void ChooseDisplay() {
  // A client cannot raise its windows on Wayland, so the handover needs X where X is offered.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb");
}

void RequireDisplay(int argc, char** argv) {
  const std::string problem = DisplayProblem(TDisplayEnvironment::OfProcess(argc, argv));
  if (problem.empty()) return;
  std::fprintf(stderr, "tabula: %s\n", problem.c_str());
  std::exit(1);
}
