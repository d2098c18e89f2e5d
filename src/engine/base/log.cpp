#include "engine/base/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <atomic>
#include <thread>

#include "engine/base/enum_names.h"
#include "engine/base/signal.h"

namespace velkor::Log {
namespace {

std::atomic<int> errorCount = 0;
const std::thread::id mainThread = std::this_thread::get_id();

spdlog::logger& Logger() {
  static spdlog::logger logger = [] {
    spdlog::logger made("velkor", std::make_shared<spdlog::sinks::stdout_sink_mt>());
    made.set_pattern("%v");
    made.flush_on(spdlog::level::info);
    return made;
  }();
  return logger;
}

}  // namespace

void Write(LogLevel level, std::string_view line) {
  if (level == LogLevel::Error) ++errorCount;
  if (level == LogLevel::Info) {
    Logger().info("{}", line);
  } else {
    Logger().info("{}: {}", EnumName(level), line);
  }

  // What a subscriber logs is not announced, or it would hear itself for ever.
  static bool announcing = false;
  if (std::this_thread::get_id() != mainThread || announcing) return;
  announcing = true;
  Written()(level, line);
  announcing = false;
}

void OpenFile(const std::filesystem::path& file) {
  Logger().sinks().resize(1);
  try {
    const auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), /*truncate=*/true);
    sink->set_pattern("%H:%M:%S.%e %v");
    Logger().sinks().push_back(sink);
  } catch (const spdlog::spdlog_ex& error) {
    Warning("[Log] {}", error.what());
  }
}

int ErrorCount() { return errorCount; }

Signal<LogLevel, std::string_view>& Written() {
  static Signal<LogLevel, std::string_view> written;
  return written;
}

void CurrentException(std::string_view where) {
  try {
    throw;
  } catch (const std::exception& error) {
    Error("[{}] {}", where, error.what());
  } catch (...) {
    Error("[{}] unknown exception", where);
  }
}

}  // namespace velkor::Log
