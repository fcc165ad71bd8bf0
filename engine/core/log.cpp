#include "engine/core/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace engine {
namespace {

struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool toStderr = true;
    LogLevel stderrMinimum = LogLevel::Info;
    std::FILE* file = nullptr;
    std::string path;
    long maxBytes = 0;
    long bytes = 0;  // in the file so far
    bool held = false;
};

void Rotate(LogState& s) {
    std::fclose(s.file);
    std::rename(s.path.c_str(), (s.path + ".1").c_str());
    s.file = std::fopen(s.path.c_str(), "w");
    s.bytes = 0;
}

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.toStderr && level >= s.stderrMinimum)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
    if (s.file && !s.held && level >= LogLevel::Info) {
        // The file's lines carry the local time, to the millisecond, to line them up with
        // what the player saw.
        auto now = std::chrono::system_clock::now();
        std::time_t t = std::chrono::system_clock::to_time_t(now);
        int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
        std::tm tm{};
        localtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
        int n = std::fprintf(s.file, "%s.%03d [%s] %.*s\n", stamp, ms, LevelName(level), int(text.size()), text.data());
        std::fflush(s.file);
        if (n > 0) s.bytes += n;
        if (s.bytes > s.maxBytes) Rotate(s);
    }
    if (s.sinks.empty()) return;
    LogLine line{level, std::string(text)};
    for (auto& [id, sink] : s.sinks) sink(line);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

void Log::SetStderr(bool on, LogLevel minimum) {
    State().toStderr = on;
    State().stderrMinimum = minimum;
}

bool Log::SetFile(const std::string& path, long maxBytes) {
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.maxBytes = maxBytes;
    s.held = false;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) return false;
    std::fseek(s.file, 0, SEEK_END);
    s.bytes = std::ftell(s.file);
    if (s.bytes > s.maxBytes) Rotate(s);
    return s.file != nullptr;
}

void Log::HoldFile(bool held) { State().held = held; }

LogCapture::LogCapture() {
    lines_.reserve(2 * limit_);
    id_ = Log::AddSink([this](const LogLine& line) {
        // A long run keeps its latest lines only: past twice the window the older half goes.
        if (lines_.size() >= 2 * limit_) lines_.erase(lines_.begin(), lines_.begin() + std::ptrdiff_t(lines_.size() - limit_));
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Has(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

}  // namespace engine
