#pragma once

#include <string>
#include <vector>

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

  static TDisplayEnvironment OfProcess(int argc, char** argv);
};

// Empty when one of the platforms the toolkit will try can be opened. Otherwise one line that
// names the display that could not be opened and says what to do. Platforms that need no
// display server (offscreen, minimal, vnc...) always count as openable.
std::string DisplayProblem(const TDisplayEnvironment& environment);

// Picks the toolkit's platform where the environment leaves the choice to it. Call before the
// toolkit starts.
void ChooseDisplay();

// Without a display the toolkit aborts the program with advice that does not help. This
// tells the user what is wrong in one line and exits with status 1 instead.
void RequireDisplay(int argc, char** argv);
