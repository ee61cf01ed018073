// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <vector>

// How long an X server may take to answer a new connection before it counts as not answering.
constexpr std::chrono::milliseconds kXServerDeadline{5000};

// What decides which display the toolkit will open: the platforms it will try, in order, and
// the addresses they connect to. Empty strings stand for unset variables.
struct TDisplayEnvironment {
  std::string platform{}; // -platform or QT_QPA_PLATFORM, possibly a list separated by ';'
  std::string display{};  // DISPLAY
  std::string waylandDisplay{};
  std::string waylandSocket{}; // a connection handed over by the compositor
  std::string runtimeDir{};
  std::string sessionType{};
  std::vector<std::string> pluginDirs{}; // where the toolkit looks for platform plugins
  std::string scaleFactor{};             // QT_SCALE_FACTOR
  bool platformArgument = false;         // the platform was named by -platform
  std::chrono::milliseconds xServerDeadline = kXServerDeadline;

  static TDisplayEnvironment OfProcess(int argc, char** argv);
};

// Empty when one of the platforms the toolkit will try can be opened and the scale factor is
// one it can use. Otherwise one line that names what cannot be used and says what to do: the
// display that could not be opened (no server, a server that does not answer in time or refuses
// the authorization, a screen the toolkit cannot draw on), or the scale factor. Platforms that
// need no display server (offscreen, minimal, vnc...) count as openable here; whether they start
// is seen once the toolkit tries them (see RequireDisplay).
std::string DisplayProblem(const TDisplayEnvironment& environment);

// The same line for a platform plugin that did not start, from what the toolkit said when it
// gave up (its last message, and the ones before it).
std::string PlatformProblem(const TDisplayEnvironment& environment, const std::string& fatal,
                            const std::vector<std::string>& before);

// The same line for a scale at which the screen, in the toolkit's pixels, is smaller than a
// window can be used on or larger than a window can be; empty where the screen's size is sound.
std::string ScreenProblem(const TDisplayEnvironment& environment, int width, int height, double scale);

// Picks the toolkit's platform where the environment leaves the choice to it. Call before the
// toolkit starts.
void ChooseDisplay();

// Where the toolkit would abort, hang or fill memory, this tells the user what is wrong in one
// line starting "tabula:" and exits with status 1 instead: no display that can be opened (see
// DisplayProblem), too little memory to start, and, while the toolkit starts, a platform plugin
// that does not exist or cannot start, or a screen the scale factor makes absurd. The toolkit's
// own messages from its start are held back meanwhile, and shown once its event loop runs, so
// that a failure to start is told in the one line. Call before the toolkit starts.
void RequireDisplay(int argc, char** argv);
