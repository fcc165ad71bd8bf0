#include "app/flags.h"

#include <cstdlib>

namespace app {
namespace {

bool ToNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == 0;
}

}  // namespace

const char* Usage() {
    return "usage: skypatrol [options]\n"
           "  --headless          no window, no sound device, fixed frame time\n"
           "  --scene NAME        first scene (scenes/NAME.json)\n"
           "  --level N           start the gameplay scene at level N (1..10)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds\n"
           "  --frame-time S      headless frame length in seconds (default 1/60)\n"
           "  --script FILE       play a script (see docs/play-scripts.md)\n"
           "  --data-dir DIR      where the save file and settings live\n"
           "  --log FILE          log file (default: DATA-DIR/skypatrol.log)\n"
           "  --root DIR          where scenes/ and assets/ are\n"
           "  --scenes DIR        read scene files from DIR instead of ROOT/scenes\n"
           "  --screenshot FILE   write a PNG of the last frame (window only)\n"
           "  --size WxH          window size (default 1280x720)\n"
           "  --fullscreen        start in fullscreen\n"
           "  --help, --version\n";
}

Flags ParseFlags(const std::vector<std::string>& args) {
    Flags f;
    auto& r = f.runtime;
    r.scene = "";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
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
                f.error = a + ": '" + v + "' is not a number";
                return false;
            }
            return true;
        };
        double n = 0;
        std::string s;
        if (a == "--help" || a == "-h") f.help = true;
        else if (a == "--version") f.version = true;
        else if (a == "--headless") r.headless = true;
        else if (a == "--fullscreen") r.fullscreen = true;
        else if (a == "--scene") { if (!value(r.scene)) break; }
        else if (a == "--script") { if (!value(r.script)) break; }
        else if (a == "--data-dir") { if (!value(r.dataDir)) break; }
        else if (a == "--log") { if (!value(r.logFile)) break; }
        else if (a == "--root") { if (!value(r.root)) break; }
        else if (a == "--scenes") { if (!value(r.scenes)) break; }
        else if (a == "--screenshot") { if (!value(r.screenshot)) break; }
        else if (a == "--frames") { if (!number(n)) break; r.frames = (long long)n; }
        else if (a == "--seconds") { if (!number(n)) break; r.seconds = n; }
        else if (a == "--frame-time") {
            if (!number(n)) break;
            if (n <= 0 || n > 1) { f.error = "--frame-time must be in (0, 1]"; break; }
            r.frameTime = float(n);
        } else if (a == "--level") {
            if (!number(n)) break;
            if (n < 1 || n > 10 || n != int(n)) { f.error = "--level must be a whole number from 1 to 10"; break; }
            f.level = int(n);
        } else if (a == "--size") {
            if (!value(s)) break;
            size_t x = s.find('x');
            double w = 0, h = 0;
            if (x == std::string::npos || !ToNumber(s.substr(0, x), w) || !ToNumber(s.substr(x + 1), h) || w < 320 ||
                h < 200) {
                f.error = "--size expects WxH, at least 320x200";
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
