#pragma once

#include <fmt/core.h>

#include <filesystem>
#include <string_view>

namespace velkor {

template <class... Args>
class Signal;

enum class LogLevel { Info, Warning, Error };

/// Plain lines to standard output and to a file. An error makes the program's exit status 1, so it means a fault of the
/// game or its content: `Log::Warning("[Mission] no unit named {}", name)`.
namespace Log {

void Write(LogLevel level, std::string_view line);

/// Sends the lines to that file too, from now on. What it held, the last run's log, is kept as `PreviousLogOf(file)`.
void OpenFile(const std::filesystem::path& file);
std::filesystem::path PreviousLogOf(const std::filesystem::path& file);  ///< "velkor.log": "velkor-previous.log"

int ErrorCount();

/// Raised for every line written on the main thread.
Signal<LogLevel, std::string_view>& Written();

/// Logs the exception that is being handled as an error. For use in `catch (...)`.
void CurrentException(std::string_view where);

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
  Write(LogLevel::Info, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
  Write(LogLevel::Warning, fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  Write(LogLevel::Error, fmt::vformat(format, fmt::make_format_args(args...)));
}

}  // namespace Log
}  // namespace velkor
