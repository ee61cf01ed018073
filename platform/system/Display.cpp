// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/Display.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#ifdef TABULA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Trimmed(std::string text) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && space(text[start])) ++start;
  return text.substr(start);
}

std::string FirstLine(const std::string& text) { return Trimmed(text.substr(0, text.find('\n'))); }

bool Contains(std::string text, const char* part) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text.find(part) != std::string::npos;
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
  enum class Answer { Answers, Nobody, Silent, Refused };
  Answer answer = Answer::Answers;
  std::string reason{}; // what a refusing server said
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

#ifdef TABULA_HAVE_XCB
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
#endif

// libxcb waits for the server's answer as long as it takes. The connection is made on a thread
// of its own, which is left waiting where the server stays silent past the deadline.
XServer AskXServer(const std::string& display, std::chrono::milliseconds deadline) {
#ifdef TABULA_HAVE_XCB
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
#else
  (void)display;
  (void)deadline;
  return {};
#endif
}

std::string Duration(std::chrono::milliseconds time) {
  if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " seconds";
  return std::to_string(time.count()) + " ms";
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
  bool silent = false;
  bool refused = false;
};

Attempt TryX(const TDisplayEnvironment& e) {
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

// The toolkit reads the scale factor as a number and takes a negative or zero one as it comes,
// with a screen of no size or a negative one; it ignores one it cannot read.
std::string ScaleFactorProblem(const TDisplayEnvironment& e) {
  if (e.scaleFactor.empty()) return {};
  const char* text = e.scaleFactor.c_str();
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (end != text && end && *end == '\0' && std::isfinite(value) && value > 0) return {};
  return "cannot use the scale factor QT_SCALE_FACTOR='" + e.scaleFactor +
         "' (it is not a number above 0); set QT_SCALE_FACTOR to a number above 0, such as 1 or 1.5, or leave it "
         "unset.";
}

// The smallest screen, in the toolkit's pixels, a window is of use on, and the largest a window
// can cover.
constexpr int kMinScreenWidth = 320;
constexpr int kMinScreenHeight = 240;
constexpr int kMaxScreenSide = 32767;

} // namespace

TDisplayEnvironment TDisplayEnvironment::OfProcess(int argc, char** argv) {
  TDisplayEnvironment e;
  e.platform = Env("QT_QPA_PLATFORM");
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
      e.platform = argv[i + 1];
      e.platformArgument = true;
    }
  e.scaleFactor = Env("QT_SCALE_FACTOR");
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
  if (std::string problem = ScaleFactorProblem(environment); !problem.empty()) return problem;
  std::string tried;
  bool pluginMissing = false;
  bool colours = false;
  bool silent = false;
  bool refused = false;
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
    silent = silent || attempt.silent;
    refused = refused || attempt.refused;
  }
  std::string advice =
      "start Tabula inside a desktop session, or set DISPLAY to a running X server (for example DISPLAY=:0)";
  if (colours) advice += ", or start the X server with 24-bit colour";
  if (silent) advice += ", or restart the X server that hangs";
  if (refused) advice += ", or start Tabula as the user of that X session, with its XAUTHORITY";
  if (pluginMissing) advice += ", or install the toolkit's Wayland platform plugin (Debian: qt6-wayland)";
  return "cannot open " + tried + "; " + advice + ".";
}

std::string PlatformProblem(const TDisplayEnvironment& environment, const std::string& fatal,
                            const std::vector<std::string>& before) {
  std::string names;
  for (const std::string& platform : Platforms(environment)) names += (names.empty() ? "'" : "' nor '") + platform;
  names += "'";
  std::string reason = FirstLine(fatal);
  if (Contains(fatal, "no qt platform plugin could be initialized")) {
    const bool missing = std::any_of(before.begin(), before.end(), [](const std::string& message) {
      return Contains(message, "could not find the qt platform plugin");
    });
    const std::string listed = "Available platform plugins are: ";
    const size_t at = fatal.find(listed);
    if (missing) {
      reason = "no plugin of that name is installed";
      if (at != std::string::npos) {
        std::string plugins = FirstLine(fatal.substr(at + listed.size()));
        if (!plugins.empty() && plugins.back() == '.') plugins.pop_back();
        reason += "; the installed ones are " + plugins;
      }
    } else {
      reason = before.empty() ? "it cannot start here" : FirstLine(before.back());
    }
  }
  while (!reason.empty() && (reason.back() == '.' || reason.back() == '!')) reason.pop_back();
  const char* where = environment.platformArgument ? "-platform" : "QT_QPA_PLATFORM";
  return "cannot start the toolkit's platform plugin " + names + " (" + reason +
         "); start Tabula inside a desktop session with neither -platform nor QT_QPA_PLATFORM, or name one that " +
         "runs here, such as xcb or wayland, with " + where + ".";
}

std::string ScreenProblem(const TDisplayEnvironment& environment, int width, int height, double scale) {
  if (width >= kMinScreenWidth && height >= kMinScreenHeight && width <= kMaxScreenSide && height <= kMaxScreenSide)
    return {};
  char factor[32];
  std::snprintf(factor, sizeof factor, "%g", scale);
  const std::string which = environment.scaleFactor.empty()
                                ? std::string("the screen's scale factor ") + factor
                                : "the scale factor QT_SCALE_FACTOR='" + environment.scaleFactor + "'";
  return "cannot use " + which + " (it leaves a screen of " + std::to_string(width) + " by " + std::to_string(height) +
         " pixels, and Tabula needs one of " + std::to_string(kMinScreenWidth) + " by " +
         std::to_string(kMinScreenHeight) + " up to " + std::to_string(kMaxScreenSide) + " by " +
         std::to_string(kMaxScreenSide) + "); set QT_SCALE_FACTOR to a number that does, such as 1, or leave it unset.";
}

void ChooseDisplay() {
  // A client cannot raise its windows on Wayland, so the handover needs X where X is offered.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb");
}

namespace {

// What the start of the program needs beyond what is mapped when it begins: the toolkit's
// libraries and plugins, its threads and their heaps, the first pictures and the window's pixels.
// Less than this, and the start fails somewhere inside a library, often by a crash.
constexpr size_t kStartUpHeadroom = size_t(256) << 20;

// Whether that much could be had: it is reserved, never touched, and given back at once. The
// reservation counts against the limits of address space and of data, and, where the system
// promises no more memory than it has, against what it has.
bool MemoryToStart() {
  void* block =
      mmap(nullptr, kStartUpHeadroom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) return false;
  munmap(block, kStartUpHeadroom);
  return true;
}

// Written without allocating, for the times when nothing can be.
void WriteLine(const char* line) {
  const char* parts[] = {"tabula: ", line, "\n"};
  for (const char* part : parts) {
    size_t left = std::strlen(part);
    while (left > 0) {
      const ssize_t n = write(STDERR_FILENO, part, left);
      if (n <= 0) return;
      part += n;
      left -= size_t(n);
    }
  }
}

// Ends the program at once, from inside the toolkit's start, where nothing may run after.
[[noreturn]] void EndWith(const std::string& line) {
  WriteLine(line.c_str());
  _exit(1);
}

// The toolkit's start, from the moment it is created until its event loop first runs: its
// messages are held back, and a fatal one ends the program with its own line.
struct StartUp {
  struct Message {
    QtMsgType type;
    QByteArray category;
    QString text;
  };
  std::mutex mutex;
  bool holding = false;
  bool over = false;
  TDisplayEnvironment environment;
  std::vector<Message> held;
  QtMessageHandler previous = nullptr;
};

StartUp& TheStartUp() {
  // Never destroyed: a thread of the toolkit's may still log while the program exits.
  static StartUp* startUp = new StartUp;
  return *startUp;
}

std::vector<std::string> HeldTexts(const StartUp& startUp) {
  std::vector<std::string> texts;
  for (const StartUp::Message& message : startUp.held)
    if (message.type != QtDebugMsg) texts.push_back(message.text.toStdString());
  return texts;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  StartUp& startUp = TheStartUp();
  std::unique_lock lock(startUp.mutex);
  if (type == QtFatalMsg) EndWith(PlatformProblem(startUp.environment, text.toStdString(), HeldTexts(startUp)));
  if (startUp.holding) {
    startUp.held.push_back({type, QByteArray(context.category ? context.category : "default"), text});
    return;
  }
  lock.unlock();
  // A thread's message that came after the held ones were given back goes on in the same way.
  qt_message_output(type, context, text);
}

void EndStartUp() {
  StartUp& startUp = TheStartUp();
  std::vector<StartUp::Message> held;
  {
    const std::lock_guard lock(startUp.mutex);
    if (!startUp.holding) return;
    startUp.holding = false;
    startUp.over = true;
    held = std::move(startUp.held);
    startUp.held.clear();
    qInstallMessageHandler(startUp.previous);
  }
  for (const StartUp::Message& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
}

// Runs while the toolkit's application is created, once its platform plugin has started.
void CheckToolkitStart() {
  StartUp& startUp = TheStartUp();
  if (!startUp.holding) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) {
    std::unique_lock lock(startUp.mutex);
    EndWith(PlatformProblem(startUp.environment, "it finds no screen here", {}));
  }
  const QSize size = screen->geometry().size();
  if (const std::string problem =
          ScreenProblem(startUp.environment, size.width(), size.height(), screen->devicePixelRatio());
      !problem.empty())
    EndWith(problem);
  QTimer::singleShot(0, QCoreApplication::instance(), EndStartUp);
}

std::terminate_handler previousTerminate = nullptr;

// std::bad_alloc thrown where nothing catches it, on any thread, or through code that lets
// nothing pass, ends here.
[[noreturn]] void EndWithoutMemory() {
  if (const std::exception_ptr error = std::current_exception()) try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      WriteLine(TheStartUp().over ? "not enough memory to go on" : "not enough memory to start");
      _exit(1);
    } catch (...) {}
  if (previousTerminate) previousTerminate();
  std::abort();
}

} // namespace

void RequireDisplay(int argc, char** argv) {
  if (!MemoryToStart()) {
    WriteLine("not enough memory to start");
    std::exit(1);
  }
  previousTerminate = std::set_terminate(EndWithoutMemory);
  const TDisplayEnvironment environment = TDisplayEnvironment::OfProcess(argc, argv);
  const std::string problem = DisplayProblem(environment);
  if (!problem.empty()) {
    std::fprintf(stderr, "tabula: %s\n", problem.c_str());
    std::exit(1);
  }
  StartUp& startUp = TheStartUp();
  {
    const std::lock_guard lock(startUp.mutex);
    startUp.environment = environment;
    startUp.holding = true;
  }
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  {
    const std::lock_guard lock(startUp.mutex);
    startUp.previous = previous;
  }
  qAddPreRoutine(CheckToolkitStart);
}
