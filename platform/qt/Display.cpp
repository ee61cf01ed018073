// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Display.h"

#include "qt/ChooseWindowSystem.h"
#include "qt/DisplayProbe.h"
#include "qt/MemoryGuard.h"
#include "qt/StartUpMessages.h"

#include <QLibraryInfo>
#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Decides before the toolkit starts whether a display can be used, and words the message when it
// cannot. TDisplayEnvironment gathers the relevant variables and arguments once, and the checks
// work from that snapshot. RequireDisplay prints a problem and ends the program, while
// PlatformProblem and ScreenProblem word failures found from the toolkit's messages or the
// screen's size. ChooseDisplay has to run before the snapshot is taken, since it may set
// QT_QPA_PLATFORM.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Trimmed(std::string text) {
  // The cast matters: isspace is undefined for negative values, which a plain char above 127 may
  // have.
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && space(text[start])) ++start;
  return text.substr(start);
}

// Drops empty parts, so "a::b" split at ':' gives "a" and "b", and an empty text gives an empty
// list.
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
  // Options after a colon are cut off: "wayland;xcb:opt" gives "wayland" and "xcb".
  for (const std::string& entry : Split(e.platform, ';')) names.push_back(entry.substr(0, entry.find(':')));
  if (!names.empty()) return names;
  if (!e.waylandDisplay.empty() || e.sessionType == "wayland") names.push_back("wayland");
  names.push_back("xcb");
  return names;
}

// The toolkit reads the scale factor as a number and takes a negative or zero one as it comes,
// with a screen of no size or a negative one; it ignores one it cannot read.
std::string ScaleFactorProblem(const TDisplayEnvironment& e) {
  if (e.scaleFactor.empty()) return {};
  const char* text = e.scaleFactor.c_str();
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // The whole text must be one finite number above 0, with white space allowed around it. "1.5"
  // passes, while "1.5x", "0", "-1", "inf" and "abc" are refused.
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

std::string FirstLine(const std::string& text) { return Trimmed(text.substr(0, text.find('\n'))); }

// Only the text is lowered, so the part must be given in lower case or it is never found.
bool Contains(std::string text, const char* part) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text.find(part) != std::string::npos;
}

TDisplayEnvironment TDisplayEnvironment::OfProcess(int argc, char** argv) {
  TDisplayEnvironment e;
  e.platform = Env("QT_QPA_PLATFORM");
  // The argument overrides the variable, and the last one given wins. An option at the very end,
  // with no value after it, is ignored.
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
  // These directories are taken as they stand; the plugin roots that follow keep their platform
  // plugins in a "platforms" subdirectory.
  for (const std::string& dir : Split(Env("QT_QPA_PLATFORM_PLUGIN_PATH"), ':')) e.pluginDirs.push_back(dir);
  for (const std::string& dir : Split(Env("QT_PLUGIN_PATH"), ':')) e.pluginDirs.push_back(dir + "/platforms");
  e.pluginDirs.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
  std::error_code error;
  // The error_code form does not throw, so an unreadable link merely leaves this directory out.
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
    // Platforms that need no display server count as openable.
    TDisplayAttempt attempt;
    if (const auto probe = ChooseWindowSystem(platform).probe) attempt = probe(environment, platform);
    // One openable platform is enough, and the failures before it are forgotten. An empty
    // description, which is also what a platform without a probe leaves, means openable.
    if (attempt.what.empty()) return {};
    // Two failures read as "cannot open A nor B", and the flags gathered from all of them choose
    // the advice added below.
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
  // Each later name closes the quote of the one before, giving 'wayland' nor 'xcb' once the last
  // quote is added.
  for (const std::string& platform : Platforms(environment)) names += (names.empty() ? "'" : "' nor '") + platform;
  names += "'";
  std::string reason = FirstLine(fatal);
  if (Contains(fatal, "no qt platform plugin could be initialized")) {
    // The fatal text is the same whether the plugin is absent or failed to start; only the earlier
    // messages tell the two apart.
    const bool missing = std::any_of(before.begin(), before.end(), [](const std::string& message) {
      return Contains(message, "could not find the qt platform plugin");
    });
    const std::string listed = "Available platform plugins are: ";
    // Searched in the original text, as the list is quoted back to the user with its case kept.
    const size_t at = fatal.find(listed);
    if (missing) {
      reason = "no plugin of that name is installed";
      if (at != std::string::npos) {
        std::string plugins = FirstLine(fatal.substr(at + listed.size()));
        if (!plugins.empty() && plugins.back() == '.') plugins.pop_back();
        reason += "; the installed ones are " + plugins;
      }
    } else {
      // The last message before the fatal one is taken as the cause, being nearest to the failure.
      reason = before.empty() ? "it cannot start here" : FirstLine(before.back());
    }
  }
  while (!reason.empty() && (reason.back() == '.' || reason.back() == '!')) reason.pop_back();
  // Names the setting that took effect, since the argument overrides the variable.
  const char* where = environment.platformArgument ? "-platform" : "QT_QPA_PLATFORM";
  return "cannot start the toolkit's platform plugin " + names + " (" + reason +
         "); start Tabula inside a desktop session with neither -platform nor QT_QPA_PLATFORM, or name one that " +
         "runs here, such as xcb or wayland, with " + where + ".";
}

std::string ScreenProblem(const TDisplayEnvironment& environment, int width, int height, double scale) {
  // The limits themselves are accepted. A 1920 by 1080 screen at scale 8 measures 240 by 135 in
  // the toolkit's pixels and is refused.
  if (width >= kMinScreenWidth && height >= kMinScreenHeight && width <= kMaxScreenSide && height <= kMaxScreenSide)
    return {};
  char factor[32];
  std::snprintf(factor, sizeof factor, "%g", scale);
  // Blames the variable when it is set, and otherwise the factor passed in, which "%g" prints
  // without trailing zeros, as 1.5.
  const std::string which = environment.scaleFactor.empty()
                                ? std::string("the screen's scale factor ") + factor
                                : "the scale factor QT_SCALE_FACTOR='" + environment.scaleFactor + "'";
  return "cannot use " + which + " (it leaves a screen of " + std::to_string(width) + " by " + std::to_string(height) +
         " pixels, and Tabula needs one of " + std::to_string(kMinScreenWidth) + " by " +
         std::to_string(kMinScreenHeight) + " up to " + std::to_string(kMaxScreenSide) + " by " +
         std::to_string(kMaxScreenSide) + "); set QT_SCALE_FACTOR to a number that does, such as 1, or leave it unset.";
}

// Acts only if no platform was asked for and a Wayland display is named: with DISPLAY also set it
// picks "xcb", without it "wayland". An empty variable counts as unset.
void ChooseDisplay() {
  // A client cannot raise its windows on Wayland, so the handover needs X where X is offered.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb");
}

void RequireDisplay(int argc, char** argv) {
  RequireMemoryToStart();
  const TDisplayEnvironment environment = TDisplayEnvironment::OfProcess(argc, argv);
  const std::string problem = DisplayProblem(environment);
  if (!problem.empty()) {
    std::fprintf(stderr, "tabula: %s\n", problem.c_str());
    std::exit(1);
  }
  // Reached only when at least one platform looked openable, as the branch above ends the program.
  HoldToolkitMessages(environment);
}
