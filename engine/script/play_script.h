#pragma once
// Play scripts: a line-based way to drive a running game (tests, bots, anyone checking it).
// The language is documented in docs/play-scripts.md.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class LogCapture;
class World;

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlayScript {
public:
    enum class Status { Running, Done, Failed };

    // Throws ScriptError naming the file and line for an unknown command or a malformed line.
    static PlayScript Parse(const std::string& text, const std::string& fileName);
    static PlayScript Load(const std::string& path);

    // Runs commands until one has to wait for frames; called before each frame.
    Status BeforeFrame(World& world, const LogCapture& log, float realSeconds);
    const std::string& Failure() const { return failure_; }

    struct Line {
        int number;
        std::vector<std::string> words;
        std::string text;
    };

private:
    bool Execute(const Line& line, World& world, const LogCapture& log);  // false: wait
    bool Fail(const Line& line, const std::string& message);

    std::string file_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    long long waitFrames_ = 0;
    double waitSeconds_ = 0;
    std::vector<std::string> releaseNextFrame_;  // keys tapped last frame
    bool pointerUpNextFrame_ = false;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace engine
