/*
 * Sends each line to stderr, to an optional size-limited file and then to the installed sinks, all
 * working from one shared LogState. Each output filters for itself: stderr has a settable minimum,
 * the file takes Info and above, and sinks get every level. LogCapture is such a sink, storing
 * lines in a sliding window that its queries search.
 */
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
    LogLine line{LogLevel::Info, std::string()};
    bool writing = false;  // sinks are being called
};

// The old file must be closed before it is renamed and a fresh one opened under its name. If that
// open fails, file is null and Write skips the file until SetFile succeeds.
void Rotate(LogState& s) {
    std::fclose(s.file);
    std::rename(s.path.c_str(), (s.path + ".1").c_str());
    s.file = std::fopen(s.path.c_str(), "w");
    s.bytes = 0;
}

LogState& State() {
    // Built on first use, so logging works even from the constructor of another static object.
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
        // Tested after the write, so a file can pass maxBytes by its last line before it is
        // rotated.
        if (s.bytes > s.maxBytes) Rotate(s);
    }
    if (s.sinks.empty()) return;
    // One line serves every write and keeps its room; a sink that logs in turn gets one of its own.
    LogLine nested;
    // The outer call's remaining sinks still have to read s.line, so a nested write must not
    // overwrite it.
    LogLine& line = s.writing ? nested : s.line;
    const bool outer = !s.writing;
    s.writing = true;
    line.level = level;
    line.text.assign(text);
    for (auto& [id, sink] : s.sinks) sink(line);
    // Only the outermost write clears the flag; otherwise a sink's second nested line would land
    // in s.line.
    if (outer) s.writing = false;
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
    // An append stream need not report the end as its position until it has written, so the seek
    // makes ftell count the bytes already there.
    std::fseek(s.file, 0, SEEK_END);
    s.bytes = std::ftell(s.file);
    if (s.bytes > s.maxBytes) Rotate(s);
    return s.file != nullptr;
}

void Log::HoldFile(bool held) { State().held = held; }

LogCapture::LogCapture() {
    text_.reserve(1 << 18);
    lines_.reserve(1 << 12);
    // The sink holds this, which is why the destructor removes it and copying is disabled.
    id_ = Log::AddSink([this](const LogLine& line) { Add(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

void LogCapture::Add(const LogLine& line) {
    // A long run keeps its latest lines only: past twice the window the older ones go, and the
    // texts kept move to the front of the buffer.
    if (lines_.size() >= 2 * limit_) {
        // With the default limit, the add that finds 20000 lines drops 10000 and then appends its
        // own, so the costly move happens once per 10000 lines.
        const size_t drop = lines_.size() - limit_;
        const size_t from = lines_[drop].offset;
        text_.erase(0, from);
        lines_.erase(lines_.begin(), lines_.begin() + std::ptrdiff_t(drop));
        // Offsets follow the moved text: with a limit of 1 and lines "ab" and "cde", 2 bytes go
        // and the offset of "cde" falls from 2 to 0.
        for (Entry& e : lines_) e.offset -= from;
    }
    lines_.push_back({line.level, text_.size(), line.text.size()});
    text_.append(line.text);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::vector<LogLine> out;
    out.reserve(lines_.size());
    // Text returns a view into text_, which a later Add may move, so each line is copied out.
    for (const Entry& e : lines_) out.push_back({e.level, std::string(Text(e))});
    return out;
}

bool LogCapture::Has(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(std::string_view text) const {
    for (const Entry& e : lines_)
        if (Text(e).find(text) != std::string_view::npos) return true;
    return false;
}

// Counts only lines still in the window; ones already dropped are not included.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const Entry& e : lines_)
        if (Text(e) == text) ++n;
    return n;
}

}  // namespace engine
