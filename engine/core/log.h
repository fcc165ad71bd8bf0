#pragma once
// Log lines at three levels, sent to every installed sink.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Sinks are identified by the id AddSink returns.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // stderr is on by default; tests turn it off to keep output quiet.
    static void SetStderr(bool on, LogLevel minimum = LogLevel::Info);
    // Appends every line to a file; an empty path closes it. Returns false if it cannot open.
    // A file that grows past maxBytes is renamed to PATH.1 (replacing the one before) and
    // started again, so the log never takes more than about twice that.
    static bool SetFile(const std::string& path, long maxBytes = 1 << 20);
    // While held, nothing is added to the file (the disk is full and the save needs the room).
    static void HoldFile(bool held);

    static const char* LevelName(LogLevel level);
};

// Keeps every line written while it lives; tests and play scripts read them back.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The latest lines, oldest first: at least the last `limit` of them are kept (default 10000,
    // at most twice that), so a long run's memory stays bounded. A copy, made when asked.
    std::vector<LogLine> Lines() const;
    void SetLimit(size_t limit) { limit_ = limit > 0 ? limit : 1; }
    bool Has(std::string_view text) const;       // a line equals text
    bool Contains(std::string_view text) const;  // a line contains text
    int Count(std::string_view text) const;      // lines equal to text
    void Clear() {
        text_.clear();
        lines_.clear();
    }

private:
    // The texts sit end to end in one buffer that keeps its room, so a line logged in play
    // takes nothing from the heap once the buffer has grown to the window.
    struct Entry {
        LogLevel level;
        size_t offset, length;
    };
    void Add(const LogLine& line);
    std::string_view Text(const Entry& e) const { return std::string_view(text_).substr(e.offset, e.length); }

    std::string text_;
    std::vector<Entry> lines_;
    size_t limit_ = 10000;
    int id_;
};

}  // namespace engine
