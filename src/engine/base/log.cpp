#include "engine/base/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/base/enum_names.h"
#include "engine/base/signal.h"

namespace velkor::Log {
namespace {

namespace fs = std::filesystem;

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

/// The log file. Once a line cannot be written to it, say on a full disk, it takes no more, and tells why once: the
/// lines go on to standard output alone.
class FileSink final : public spdlog::sinks::base_sink<std::mutex> {
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

 public:
  /// Starts the file afresh, or adds to what it holds. Throws `std::system_error` when it cannot be opened.
  FileSink(const fs::path& file, bool afresh) : _path(file), _file(std::fopen(file.c_str(), afresh ? "we" : "ae")) {
    if (!_file) throw std::system_error(errno, std::generic_category(), "could not open " + file.string());
  }

  /// Why the file stopped taking lines: once, on the first call after it did.
  std::optional<std::string> TakeFailure() {
    if (!_failureNews.exchange(false)) return std::nullopt;
    const std::lock_guard lock(mutex_);
    return fmt::format("could not write {}: {}", _path.string(), std::strerror(_failure));
  }

 private:
  void sink_it_(const spdlog::details::log_msg& message) override {
    if (_failure) return;
    spdlog::memory_buf_t line;
    formatter_->format(message, line);
    if (std::fwrite(line.data(), 1, line.size(), _file.get()) != line.size()) Fail();
  }

  void flush_() override {
    if (!_failure && std::fflush(_file.get()) != 0) Fail();
  }

  void Fail() {
    _failure = errno;
    _failureNews = true;
  }

  fs::path _path;
  std::unique_ptr<std::FILE, Closer> _file;
  int _failure = 0;  ///< errno of the first line that could not be written
  std::atomic<bool> _failureNews = false;
};

std::atomic<std::shared_ptr<FileSink>> fileSink;

/// Moves the last run's log aside, so that the new one does not empty it before it can hold anything: on a full disk
/// that would lose the one log worth sending. A rename takes no room. An empty log, of a run that could write nothing,
/// is not kept, nor does it push out the one before it. False when the old log is still in place and is to be added to.
bool MovePreviousAside(const fs::path& file) {
  std::error_code error;
  if (const auto size = fs::file_size(file, error); error || size == 0) return true;
  fs::rename(file, PreviousLogOf(file), error);
  return !error;
}

void Announce(LogLevel level, std::string_view line) {
  // What a subscriber logs is not announced, or it would hear itself for ever.
  static bool announcing = false;
  if (std::this_thread::get_id() != mainThread || announcing) return;
  announcing = true;
  Written()(level, line);
  announcing = false;
}

}  // namespace

fs::path PreviousLogOf(const fs::path& file) {
  return fs::path(file).replace_filename(file.stem().string() + "-previous" + file.extension().string());
}

void Write(LogLevel level, std::string_view line) {
  if (level == LogLevel::Error) ++errorCount;
  if (level == LogLevel::Info) {
    Logger().info("{}", line);
  } else {
    Logger().info("{}: {}", EnumName(level), line);
  }
  Announce(level, line);
  if (const auto sink = fileSink.load()) {
    if (const auto failure = sink->TakeFailure()) Warning("[Log] {}; the rest is on standard output alone", *failure);
  }
}

void OpenFile(const fs::path& file) {
  Logger().sinks().resize(1);
  fileSink.store(nullptr);
  try {
    const auto sink = std::make_shared<FileSink>(file, MovePreviousAside(file));
    sink->set_pattern("%H:%M:%S.%e %v");
    Logger().sinks().push_back(sink);
    fileSink = sink;
  } catch (const std::system_error& error) {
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
