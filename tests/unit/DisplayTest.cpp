// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Display.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A Wayland display that answers: a listening socket in a runtime folder of its own.
class LiveCompositor {
public:
  // Listening is enough to look alive: the kernel completes a client's connect from the backlog,
  // so nothing here has to accept. The address starts zeroed and the copy stops one byte short of
  // the array, because std::string::copy writes no terminator of its own.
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
  // Declared first and so destroyed last: the socket is closed before its folder is removed.
  QTemporaryDir dir_;
  std::string path_;
  int fd_ = -1;
};

// Two plugin folders, one empty and one holding a file with a Wayland plugin's name. The file is
// plain text, so it can only satisfy a check that looks for the plugin without loading it. The
// temporary stream is flushed and closed at the end of its statement.
struct PluginDirs {
  QTemporaryDir empty;
  QTemporaryDir withWayland;
  PluginDirs() { std::ofstream(withWayland.path().toStdString() + "/libqwayland-generic.so") << "plugin"; }
};

// A display number no X server uses on this machine.
std::string DeadXDisplay() {
  // Goes by the socket file alone: the first number from 4711 to 4810 without one is taken. If all
  // hundred have a file, the first number is returned anyway.
  for (int n = 4711; n < 4811; ++n)
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0) return ":" + std::to_string(n);
  return ":4711";
}

// An X display of the test's own, on the abstract socket libxcb tries first: it accepts every
// connection and either never answers, or answers the setup by refusing with a reason.
class FakeXServer {
public:
  // An empty refusal makes the server stay silent; any other text is sent as the reason. The loop
  // takes the first number it can bind, so several servers can live at once: a name already bound
  // makes bind fail and the next number is tried.
  explicit FakeXServer(std::string refusal = "") : refusal_(std::move(refusal)) {
    // Not the numbers DeadXDisplay looks among, which another test may take for one where
    // nothing answers.
    for (int n = 5711; n < 5811 && fd_ < 0; ++n) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
      // An abstract name starts after a zero byte, which the zeroed address already holds at index
      // 0.
      name.copy(address.sun_path + 1, sizeof(address.sun_path) - 2);
      // The length has to end exactly with the name, because every byte it covers belongs to an
      // abstract name, trailing zeros included. For "/tmp/.X11-unix/X5711" that is the offset of
      // sun_path, plus 1 for the leading zero, plus 20.
      const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
      if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 4) == 0) {
        fd_ = fd;
        display_ = ":" + std::to_string(n);
      } else {
        close(fd);
      }
    }
    if (fd_ < 0) ADD_FAILURE() << "no display number free for a fake X server";
    // Started last, once the socket and the display name are settled, because the thread reads the
    // socket without a lock.
    serving_ = std::thread([this] { Serve(); });
  }
  // The thread must be joined before the clients are closed: it appends to that list without a
  // lock, and it polls the listening socket. It notices the stop flag after at most one 20 ms poll
  // when no client arrives.
  ~FakeXServer() {
    stop_ = true;
    serving_.join();
    for (int client : clients_) close(client);
    if (fd_ >= 0) close(fd_);
  }
  const std::string& Display() const { return display_; }

private:
  void Serve() {
    while (!stop_) {
      // The short timeout brings the loop back to the stop flag even when nobody connects.
      pollfd ready{fd_, POLLIN, 0};
      if (fd_ < 0 || poll(&ready, 1, 20) <= 0) continue;
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      // The connection is kept open until the destructor. Closing it here would show the client an
      // end of file at once instead of a server that hangs.
      clients_.push_back(client);
      if (!refusal_.empty()) Refuse(client);
    }
  }

  // The setup request is 12 bytes and the authorization after it; the answer is "Failed", in
  // the client's byte order, which is this machine's.
  void Refuse(int client) {
    char request[512];
    // With less than the fixed part of a request there is nothing to refuse, and the client gets
    // no answer.
    if (read(client, request, sizeof request) < 12) return;
    // Eight header bytes, zeroed, and the zero left in byte 0 is what says "Failed". Byte 1 takes
    // the length of the reason, bytes 2 and 3 the major version, and bytes 6 and 7 the number of
    // four-byte words that follow.
    std::string reply(8, '\0');
    reply[1] = char(refusal_.size());
    // Rounds up to whole words: the 30 characters of "Invalid MIT-MAGIC-COOKIE-1 key" give (30 +
    // 3) / 4 = 8 words, so the reason is padded to 32 bytes and the reply is 40 bytes long.
    const uint16_t major = 11, words = uint16_t((refusal_.size() + 3) / 4);
    std::memcpy(&reply[2], &major, 2);
    std::memcpy(&reply[6], &words, 2);
    reply += refusal_;
    reply.resize(8 + words * 4, '\0');
    (void)!write(client, reply.data(), reply.size());
  }

  std::string refusal_;
  int fd_ = -1;
  std::string display_;
  // Belongs to the serving thread until it is joined; only then may the destructor read it.
  std::vector<int> clients_;
  std::atomic<bool> stop_ = false;
  // Declared last, so that every member the thread uses is constructed before it can run.
  std::thread serving_;
};

} // namespace

// Runs DisplayProblem against one server that never answers and two that refuse with different
// reasons. An authorization refusal has to come with advice of its own, while any other refusal is
// quoted as a refused connection.
TEST(Display, NamesAnXServerThatStaysSilentOrRefusesAndWhy) {
  const FakeXServer silent, refusing("Invalid MIT-MAGIC-COOKIE-1 key"), full("Maximum number of clients reached");
  // The expected text for the silent server repeats this number, so the two must change together.
  const std::chrono::milliseconds deadline{300};
  struct Case {
    const char* what;
    // A reference is enough, because the servers outlive the table.
    const std::string& display;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"silent",
       silent.Display(),
       {"the X display '" + silent.Display() + "' (its X server did not answer within 300 ms)",
        "restart the X server that hangs"}},
      {"refusing the authorization",
       refusing.Display(),
       {"the X display '" + refusing.Display() + "' (its X server refused the authorization: Invalid " +
            "MIT-MAGIC-COOKIE-1 key)",
        "start Tabula as the user of that X session, with its XAUTHORITY"}},
      {"refusing one client too many",
       full.Display(),
       {"(its X server refused the connection: Maximum number of clients reached)"}},
  };
  for (const Case& c : cases) {
    const auto began = std::chrono::steady_clock::now();
    const std::string line = DisplayProblem({.display = c.display, .xServerDeadline = deadline});
    // Ten times the deadline: wide enough for a busy machine, yet a wait that ignores the deadline
    // still fails.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3)) << c.what;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(line.rfind("cannot open ", 0), 0u) << c.what << ": " << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.what << ": " << line;
    for (const std::string& part : c.expected) EXPECT_NE(line.find(part), std::string::npos) << c.what << ": " << line;
  }
}

TEST(Display, TakesOnlyAScaleFactorThatIsANumberAboveZero) {
  struct Case {
    const char* factor;
    bool usable;
  };
  // An empty factor counts as unset, and blanks around a number are accepted. A decimal comma or
  // trailing letters spoil the whole text. "1e-400" is positive as written but too small for a
  // double, so it must be refused like zero.
  const Case cases[] = {{"", true},     {"1", true},    {"1.5", true},  {" 2 ", true},    {"0.25", true},
                        {"-1", false},  {"0", false},   {"abc", false}, {"1,5", false},   {"2x", false},
                        {"inf", false}, {"nan", false}, {"-0", false},  {"1e-400", false}};
  for (const Case& c : cases) {
    // The offscreen platform needs no display server, so an empty line here depends on the factor
    // alone.
    const std::string line = DisplayProblem({.platform = "offscreen", .scaleFactor = c.factor});
    if (c.usable) {
      EXPECT_EQ(line, "") << c.factor;
      continue;
    }
    EXPECT_EQ(line, std::string("cannot use the scale factor QT_SCALE_FACTOR='") + c.factor +
                        "' (it is not a number above 0); set QT_SCALE_FACTOR to a number above 0, such as 1 or "
                        "1.5, or leave it unset.");
  }
}

// The message blames whatever set the scale: QT_SCALE_FACTOR when the environment has it,
// otherwise the screen's own factor, as the call with an empty environment shows.
TEST(Display, RefusesAScreenTheScaleMakesTooSmallOrTooLarge) {
  const TDisplayEnvironment scaled{.scaleFactor = "1000"};
  EXPECT_EQ(ScreenProblem(scaled, 1, 1, 1000),
            "cannot use the scale factor QT_SCALE_FACTOR='1000' (it leaves a screen of 1 by 1 pixels, and Tabula "
            "needs one of 320 by 240 up to 32767 by 32767); set QT_SCALE_FACTOR to a number that does, such as 1, "
            "or leave it unset.");
  EXPECT_NE(ScreenProblem({}, 40000, 30000, 0.01).find("the screen's scale factor 0.01 (it leaves a screen of 40000"),
            std::string::npos);
  // Both limits are inclusive. The refused sizes below go one pixel past a limit in a single
  // dimension, so each bound is tested on its own, and 0 by 0 stands for an empty screen.
  for (const auto& [width, height] : {std::pair{320, 240}, {1280, 1024}, {32767, 32767}})
    EXPECT_EQ(ScreenProblem(scaled, width, height, 1), "") << width << "x" << height;
  for (const auto& [width, height] : {std::pair{319, 1024}, {1280, 239}, {32768, 1024}, {0, 0}})
    EXPECT_NE(ScreenProblem(scaled, width, height, 1), "") << width << "x" << height;
}

// The reason is picked from the fatal message and the messages logged before it. Qt's generic
// fatal text only yields the list of installed plugins, and an earlier line about the plugin
// explains more. Without earlier lines the fatal text itself is quoted, less its closing
// punctuation and line break: "Could not find DRM device!" loses its exclamation mark.
TEST(Display, NamesAPlatformPluginThatDoesNotStartAndWhy) {
  const std::string generic = "This application failed to start because no Qt platform plugin could be "
                              "initialized. Reinstalling the application may fix this problem.\n\nAvailable "
                              "platform plugins are: minimal, offscreen, xcb.\n";
  struct Case {
    const char* what;
    TDisplayEnvironment environment;
    std::string fatal;
    std::vector<std::string> before;
    std::string reason;
    // The setting the advice must name: the command-line option if the platform came from there,
    // otherwise the environment variable.
    const char* where;
  };
  const Case cases[] = {
      {"not installed",
       {.platform = "bogus"},
       generic,
       {"Could not find the Qt platform plugin \"bogus\" in \"\""},
       "'bogus' (no plugin of that name is installed; the installed ones are minimal, offscreen, xcb)",
       "QT_QPA_PLATFORM"},
      {"named on the command line",
       {.platform = "bogus", .platformArgument = true},
       generic,
       {"Could not find the Qt platform plugin \"bogus\" in \"\""},
       "'bogus' (no plugin of that name is installed",
       "-platform"},
      {"found but not loaded",
       {.platform = "xcb"},
       generic,
       {"could not connect to display :9", "Could not load the Qt platform plugin \"xcb\" in \"\" even though it "
                                           "was found."},
       "'xcb' (Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found)",
       "QT_QPA_PLATFORM"},
      {"stopped by the plugin itself",
       {.platform = "eglfs"},
       "Could not find DRM device!\n",
       {},
       "'eglfs' (Could not find DRM device)",
       "QT_QPA_PLATFORM"},
      {"a list",
       {.platform = "eglfs;linuxfb"},
       "EGL error",
       {},
       "'eglfs' nor 'linuxfb' (EGL error)",
       "QT_QPA_PLATFORM"},
  };
  for (const Case& c : cases) {
    const std::string line = PlatformProblem(c.environment, c.fatal, c.before);
    // Only the start is compared, which is why a reason in the table may stop before its closing
    // parenthesis.
    EXPECT_EQ(line.rfind("cannot start the toolkit's platform plugin " + c.reason, 0), 0u) << c.what << ": " << line;
    EXPECT_NE(line.find(std::string("such as xcb or wayland, with ") + c.where + "."), std::string::npos)
        << c.what << ": " << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.what << ": " << line;
  }
}

TEST(Display, NamesTheDisplayThatCannotBeOpenedOrFindsOneThatCan) {
  LiveCompositor compositor;
  PluginDirs plugins;
  // Picked once, so the environment and the expected text name the same display.
  const std::string dead = DeadXDisplay();
  const std::string empty = plugins.empty.path().toStdString();
  const std::string installed = plugins.withWayland.path().toStdString();
  struct Case {
    const char* what;
    TDisplayEnvironment environment;
    std::vector<std::string> expected; // parts of the line; none when a display opens
  };
  // Wayland counts as usable only with both a plugin file and a compositor that answers; otherwise
  // each display tried is named with its own reason. A socket handed over by the compositor is
  // accepted with no runtime folder set, and a Wayland session without a display name falls back
  // to 'wayland-0'. In a platform list one working entry is enough, and anything after a colon in
  // the platform name is ignored when choosing what to check.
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
