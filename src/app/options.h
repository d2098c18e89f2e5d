#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velkor {

/// A bad switch, name or file. The program prints the one line and ends with status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The switches of the command line. A text or path is empty when its switch was not given.
struct Options {
  struct Size {
    int width;
    int height;
  };

  struct Screenshot {
    double second;
    std::filesystem::path file;
  };

  /// Nothing when the switches asked for help, which has been printed. Throws `UsageError`.
  static std::optional<Options> Parse(int argc, char** argv);

  std::filesystem::path data;
  bool headless = false;
  bool wallClock = false;  ///< a headless run's frames keep to the wall clock
  std::optional<std::uint64_t> seed;
  std::string list;

  // What to play.
  std::string mode;
  std::filesystem::path mission;
  std::string replay;
  std::string scene;
  std::string vehicle;
  std::string map;
  std::optional<float> hour;  ///< of the day, 0..24
  std::string weather;
  bool autopilot = false;
  std::optional<double> seconds;

  // Devices.
  std::filesystem::path input;
  std::optional<Size> size;
  bool touch = false;
  std::filesystem::path mic;  ///< a WAV file that stands in for the microphone

  // What to keep of the run.
  std::vector<Screenshot> screenshots;  ///< earliest first
  std::filesystem::path sound;
  std::filesystem::path report;

  /// The multiplayer test driver's shared folder, and this game's role in it: "host", "virtual" or empty.
  std::filesystem::path mpTest;
  std::string mpRole;

  /// "local", "off" or a server's address, as `--server` gave it; empty when it was not given.
  std::string server;
};

}  // namespace velkor
