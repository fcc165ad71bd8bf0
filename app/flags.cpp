/*
 * Turns the argument list into a Flags value in one pass from left to right, and holds the help
 * text. ParseFlags takes option values through two lambdas that consume the following argument;
 * numbers go through ToNumber or ToWhole and a range check before they are stored. The first wrong
 * argument ends the pass with a message in Flags::error, and fields set before it keep their
 * values, so a caller has to look at error before it uses the rest. A repeated option overwrites
 * the earlier one.
 */
#include "app/flags.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

// A finite decimal number, nothing after it.
bool ToNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod leaves end at the first character it did not use, so "1.5s" stops at the s and is
    // refused. It accepts "inf" and "nan" itself, hence isfinite. An empty string needs its own
    // test, because end then points at the terminator. out is written even when the answer is
    // false.
    return !s.empty() && end && *end == 0 && std::isfinite(out);
}

// A whole number from lo to hi, written as digits (no "1e3", no "nan").
bool ToWhole(const std::string& s, long long lo, long long hi, long long& out) {
    // strtoll would skip leading blanks, so the first character is tested here and " 5" is
    // refused. The cast matters: isdigit is undefined for negative char values.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '+')) return false;
    char* end = nullptr;
    // strtoll sets errno when the number does not fit but never clears it, so an old error would
    // make a good number look bad.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == 0 && errno == 0 && out >= lo && out <= hi;
}

// Budgets a run can have: about 190 days of frames at 60 a second, or of seconds.
constexpr long long kMaxFrames = 1'000'000'000;
constexpr double kMaxSeconds = 1e7;
// Shorter frames than this would take a headless run for ever to cover a few seconds.
constexpr double kMinFrameTime = 1e-3;
// The bound for each side in --size. The error text there repeats the number by hand, so the two
// change together.
constexpr long long kMaxSide = 16384;

}  // namespace

// Ranges and defaults in this text are typed by hand and have to follow the checks in ParseFlags.
const char* Usage() {
    return "usage: skypatrol [options]\n"
           "  --headless          no window, no sound device, fixed frame time\n"
           "  --scene NAME        first scene (scenes/NAME.json)\n"
           "  --level N           start the gameplay scene at level N (1..10)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds\n"
           "  --frame-time S      frame length in seconds: headless (default 1/60), or in a\n"
           "                      window, each frame advances S whatever it took (repeatable\n"
           "                      screenshots)\n"
           "  --script FILE       play a script (see docs/play-scripts.md)\n"
           "  --data-dir DIR      keep the save, the settings and the logs in DIR (default: the\n"
           "                      save in $XDG_DATA_HOME/skypatrol, the settings in\n"
           "                      $XDG_CONFIG_HOME/skypatrol, a log a run in $XDG_STATE_HOME/skypatrol)\n"
           "  --log FILE          one log file instead\n"
           "  --root DIR          where scenes/ and assets/ are\n"
           "  --scenes DIR        read scene files from DIR instead of ROOT/scenes\n"
           "  --screenshot FILE   write a PNG of the last frame (window only)\n"
           "  --size WxH          window size (default 1280x720)\n"
           "  --fullscreen        start in fullscreen\n"
           "  --bot               a bot plays every day in turn from the main menu\n"
           "  --seed N            the bot's seed (default 1)\n"
           "  --render-scale S    draw the 3D world at S (0.5 to 1) of the window's resolution\n"
           "  --help, --version\n";
}

Flags ParseFlags(const std::vector<std::string>& args) {
    Flags f;
    auto& r = f.runtime;
    // Stays empty unless --scene is given, which is how main knows to choose the first scene from
    // the level.
    r.scene = "";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. Whatever stands there is taken, dashes or not.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                f.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](double& out) {
            std::string v;
            if (!value(v)) return false;
            if (!ToNumber(v, out)) {
                // a still names the option, though value has moved i on: the reference was bound
                // before that.
                f.error = a + ": '" + v + "' is not a number";
                return false;
            }
            return true;
        };
        double n = 0;
        std::string s;
        // The pass goes on after this, so a wrong argument behind --help still sets error, which
        // main looks at first.
        if (a == "--help" || a == "-h") f.help = true;
        else if (a == "--version") f.version = true;
        else if (a == "--headless") r.headless = true;
        else if (a == "--fullscreen") r.fullscreen = true;
        else if (a == "--bot") f.bot = true;
        else if (a == "--scene") { if (!value(r.scene)) break; }
        else if (a == "--script") { if (!value(r.script)) break; }
        else if (a == "--data-dir") { if (!value(r.dataDir)) break; }
        else if (a == "--log") { if (!value(r.logFile)) break; }
        else if (a == "--root") { if (!value(r.root)) break; }
        else if (a == "--scenes") { if (!value(r.scenes)) break; }
        else if (a == "--screenshot") { if (!value(r.screenshot)) break; }
        else if (a == "--frames") {
            long long frames = 0;
            if (!value(s)) break;
            if (!ToWhole(s, 1, kMaxFrames, frames)) {
                f.error = "--frames must be a whole number from 1 to " + std::to_string(kMaxFrames);
                break;
            }
            r.frames = frames;
        } else if (a == "--seconds") {
            if (!number(n)) break;
            if (!(n > 0 && n <= kMaxSeconds)) { f.error = "--seconds must be more than 0 and at most 1e7"; break; }
            r.seconds = n;
        } else if (a == "--frame-time") {
            if (!number(n)) break;
            if (!(n >= kMinFrameTime && n <= 1)) { f.error = "--frame-time must be from 0.001 to 1 (seconds)"; break; }
            r.frameTime = float(n);
            r.fixedFrames = true;
        } else if (a == "--render-scale") {
            if (!number(n)) break;
            if (!(n >= 0.5 && n <= 1)) { f.error = "--render-scale must be from 0.5 to 1"; break; }
            r.renderScale = float(n);
        } else if (a == "--level") {
            long long level = 0;
            if (!value(s)) break;
            // Starting at 1 keeps 0 free to mean that no level was asked for.
            if (!ToWhole(s, 1, 10, level)) { f.error = "--level must be a whole number from 1 to 10"; break; }
            f.level = int(level);
        } else if (a == "--seed") {
            long long seed = 0;
            if (!value(s)) break;
            if (!ToWhole(s, 0, 4294967295LL, seed)) { f.error = "--seed must be a whole number from 0 to 4294967295"; break; }
            f.seed = unsigned(seed);
        } else if (a == "--size") {
            if (!value(s)) break;
            // "1280x720" splits at index 4 into "1280" and "720". A second x stays in the height
            // part, and "1280x" leaves that part empty; ToWhole refuses both. Width and height are
            // stored only when both are good.
            size_t x = s.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ToWhole(s.substr(0, x), 320, kMaxSide, w) ||
                !ToWhole(s.substr(x + 1), 200, kMaxSide, h)) {
                f.error = "--size expects WxH, from 320x200 to 16384x16384";
                break;
            }
            r.width = int(w);
            r.height = int(h);
        } else {
            f.error = "unknown option '" + a + "'";
            break;
        }
    }
    return f;
}

}  // namespace app
