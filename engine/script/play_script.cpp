/*
 * Turns a text script into a list of split lines, then drives a running world with it, one batch
 * of commands before each frame. Parsing rejects unclosed quotes and unknown commands up front,
 * while arguments are checked only when their line runs. BeforeFrame first ends the taps and
 * clicks of the previous call, then serves out a wait, then executes lines until one asks for a
 * frame to pass. Input goes in as key and pointer events, and state is read and written through
 * reflection and a few special subjects. The first failure is kept with its file and line, and
 * from then on nothing more runs.
 */
#include "engine/script/play_script.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Splits on spaces; "double quoted" words keep their spaces (\" and \\ escape).
std::vector<std::string> Words(const std::string& s, bool& ok) {
    // For example, set text A "two words" gives four words, the last one carrying the \x01 mark.
    // On an unclosed quote or bracket ok turns false and the words are of no use to the caller.
    std::vector<std::string> out;
    ok = true;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        std::string w;
        if (s[i] == '"') {
            ++i;
            bool closed = false;
            while (i < s.size()) {
                // The character after a backslash is taken as it is, whatever it is, so \n inside
                // quotes gives the letter n and not a line break.
                if (s[i] == '\\' && i + 1 < s.size()) {
                    w += s[i + 1];
                    i += 2;
                } else if (s[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    w += s[i++];
                }
            }
            if (!closed) ok = false;
            out.push_back("\x01" + w);  // marks a quoted word: always a string
        } else if (s[i] == '[') {  // a list such as a colour keeps its spaces
            while (i < s.size() && s[i] != ']') w += s[i++];
            // The list ends at the first closing bracket, so a nested list is cut there. A bracket
            // counts only at the start of a word.
            if (i < s.size()) w += s[i++];
            else ok = false;
            out.push_back(w);
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') w += s[i++];
            out.push_back(w);
        }
    }
    return out;
}

bool Quoted(const std::string& w) { return !w.empty() && w[0] == '\x01'; }
// Names and paths pass through here, so they mean the same with or without quotes. ValueOf is
// where the mark decides the type.
std::string Plain(const std::string& w) { return Quoted(w) ? w.substr(1) : w; }

// A script value as JSON: quoted words are strings, the rest numbers, booleans or strings.
json ValueOf(const std::string& word) {
    // This must come first: "5" and "true" in quotes stay strings, while the bare words become a
    // number and a boolean.
    if (Quoted(word)) return Plain(word);
    if (word == "true") return true;
    if (word == "false") return false;
    if (word == "null") return nullptr;
    char* end = nullptr;
    long long i = std::strtoll(word.c_str(), &end, 10);
    // The whole word must be used up, so 3.5 stops at the dot here and falls to strtod. An empty
    // word also leaves end at a zero byte, hence the extra test.
    if (end && *end == 0 && !word.empty()) return i;
    double d = std::strtod(word.c_str(), &end);
    if (end && *end == 0 && !word.empty()) return d;
    if (!word.empty() && word[0] == '[') {
        try {
            // The limits bound what one word may cost to read. A list that cannot be read falls
            // through and is returned as plain text.
            return ParseJson(word, {.maxDepth = 8, .maxElements = 64, .maxString = 4096, .maxBytes = 1 << 16});
        } catch (const JsonReadError&) {
        }
    }
    return word;
}

// A whole number from lo to hi, all of the word.
bool WholeWord(const std::string& word, long long lo, long long hi, long long& out) {
    std::string s = Plain(word);
    char* end = nullptr;
    // strtoll sets errno only when it fails, so an old value has to be cleared first. On overflow
    // it returns the nearest limit with ERANGE, which the last line turns into false. Here out is
    // written even when the result is false, so callers must test the result before using it.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && *end == 0 && errno == 0 && out >= lo && out <= hi;
}

// A finite number that a float holds, all of the word.
bool NumberWord(const std::string& word, float& out) {
    std::string s = Plain(word);
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The test is written as a negation so that NaN, which fails every comparison, is refused
    // along with infinity. The bound lies just under the largest float, so 1e39 is refused and the
    // cast below cannot overflow.
    if (s.empty() || !end || *end != 0 || !(std::fabs(d) <= 3.0e38)) return false;
    out = float(d);
    return true;
}

// The operation's argument, or false when the word is not of its kind.
bool ArgFor(Arg::Kind kind, const std::string& word, World& world, Arg& out) {
    // Only Int and Float can refuse a word. Bool takes everything but true as false, and Object
    // passes on the result of the lookup unchecked.
    switch (kind) {
        case Arg::Kind::None: out = Arg{}; return true;
        case Arg::Kind::Bool: out = Arg::Of(Plain(word) == "true"); return true;
        case Arg::Kind::Int: {
            long long i = 0;
            if (!WholeWord(word, INT_MIN, INT_MAX, i)) return false;
            out = Arg::Of(int(i));
            return true;
        }
        case Arg::Kind::Float: {
            float f = 0;
            if (!NumberWord(word, f)) return false;
            out = Arg::Of(f);
            return true;
        }
        case Arg::Kind::String: out = Arg::Of(Plain(word)); return true;
        case Arg::Kind::Object: out = Arg::Of(world.FindAny(Plain(word))); return true;
    }
    return false;
}

// Picks the component that call, field reads and field writes act on. Types must match exactly, so
// a component of a derived type is not found under its base.
Component* FirstOfType(World& world, const TypeInfo* type) {
    for (Component* c : world.AllComponents())
        if (c && !c->IsDestroyed() && c->Type() == type && c->IsActiveAndEnabled()) return c;
    // With no active and enabled one, any that is not destroyed will do, so a script can still
    // reach a component on a hidden object.
    for (Component* c : world.AllComponents())
        if (c && !c->IsDestroyed() && c->Type() == type) return c;
    return nullptr;
}

// Reads a colour through Reflection::SetField, using a made-up field whose address is the local c,
// so scripts take the same colour forms as component fields. The result is copied out only after
// success, so out keeps its old value when the input is refused.
bool ParseColor(const json& v, Color& out) {
    try {
        FieldInfo f;
        f.kind = FieldKind::Color;
        Color c;
        f.address = [&c](void*) -> void* { return &c; };
        Reflection::SetField(f, nullptr, v);
        out = c;
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

}  // namespace

PlayScript PlayScript::Parse(const std::string& text, const std::string& fileName) {
    PlayScript s;
    s.file_ = fileName;
    // Each name here needs a branch in Execute, and a new command has to be added in both places.
    // Words are compared with their mark, so a quoted command is unknown.
    static const char* known[] = {"scene", "frames", "wait", "click", "down", "up", "press", "release", "tap",
                                  "axis", "call", "set", "expect", "quit", "log"};
    size_t start = 0;
    int number = 0;
    // Allowing start to equal the size covers an empty text and a last line with no newline. For
    // "quit\n", of 5 characters, the second round starts at 5, sees an empty line and stops.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        ++number;
        start = end + 1;
        // Files with CRLF line ends leave a carriage return here, which would otherwise become
        // part of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            if (end == text.size()) break;
            continue;
        }
        bool ok;
        // Blank lines were skipped above, so there is at least one word and words[0] exists, here
        // and in Execute.
        auto words = Words(line, ok);
        auto where = fileName + ":" + std::to_string(number) + ": ";
        if (!ok) throw ScriptError(where + "unclosed quote or bracket");
        bool knownCmd = false;
        for (const char* k : known) knownCmd = knownCmd || words[0] == k;
        if (!knownCmd) throw ScriptError(where + "unknown command '" + words[0] + "'");
        // The text is kept without its indent, for the failure message.
        s.lines_.push_back({number, std::move(words), line.substr(first)});
        if (end == text.size()) break;
    }
    return s;
}

PlayScript PlayScript::Load(const std::string& path) {
    try {
        return Parse(ReadTextFile(path), path);
    } catch (const SceneError& e) {
        // A file that cannot be read is reported as a ScriptError too, so callers have one type to
        // catch for both reading and parsing.
        throw ScriptError(path + ": " + e.reason);
    }
}

// Records the failure and returns true so that Execute can end with "return Fail(...)". The true
// does not mean carry on: BeforeFrame looks at failed_ before it looks at the result. Nothing
// resets failed_, so the script stays failed.
bool PlayScript::Fail(const Line& line, const std::string& message) {
    failed_ = true;
    failure_ = file_ + ":" + std::to_string(line.number) + ": " + Shorten(line.text, 300) + "\n  " + Shorten(message, 600);
    return true;
}

PlayScript::Status PlayScript::BeforeFrame(World& world, const LogCapture& log, float realSeconds) {
    if (failed_) return Status::Failed;
    // Releases come before waits and commands, so a tapped key or a click is held for one frame,
    // even when the next line is a long wait.
    for (auto& k : releaseNextFrame_) Input::KeyEvent(k, false);
    releaseNextFrame_.clear();
    if (pointerUpNextFrame_) {
        Input::PointerButton(0, false);
        pointerUpNextFrame_ = false;
    }
    // The count is taken down once per call, and each such call lets one frame run.
    if (waitFrames_ > 0) {
        --waitFrames_;
        return Status::Running;
    }
    if (waitSeconds_ > 0) {
        waitSeconds_ -= realSeconds;
        // Subtracting frame times leaves small rounding remains, and the tolerance keeps them from
        // costing an extra frame. Once the time is up, the commands below run in this same call.
        if (waitSeconds_ > 1e-9) return Status::Running;
        waitSeconds_ = 0;
    }
    while (next_ < lines_.size()) {
        // The index moves on before the line runs, so a line that waits is not repeated, and quit
        // can set the index to the end without it being changed afterwards.
        const Line& line = lines_[next_++];
        bool goOn = Execute(line, world, log);
        if (failed_) return Status::Failed;
        if (!goOn) return Status::Running;
    }
    return Status::Done;
}

bool PlayScript::Execute(const Line& line, World& world, const LogCapture& log) {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    // Checks that the line has at least n words, counting the command itself. On false the failure
    // is already recorded, so callers just return.
    auto need = [&](size_t n) {
        if (w.size() < n) {
            Fail(line, "missing arguments");
            return false;
        }
        return true;
    };
    if (cmd == "quit") {
        // Skips the remaining lines, so the loop in BeforeFrame ends and this call reports Done.
        next_ = lines_.size();
        return true;
    }
    if (cmd == "log") {
        Log::Info("script: " + (w.size() > 1 ? Plain(w[1]) : std::string()));
        return true;
    }
    if (cmd == "scene") {
        if (!need(2)) return true;
        if (!SceneManager::LoadScene(Plain(w[1]))) Fail(line, "scene '" + Plain(w[1]) + "' could not be loaded");
        waitFrames_ = 0;
        return false;  // the switch happens at the end of the next frame
    }
    if (cmd == "frames") {
        if (!need(2)) return true;
        long long frames = 0;
        if (!WholeWord(w[1], 0, 1'000'000'000, frames)) return Fail(line, "expected a whole number of frames");
        // The frame after this call is the first one waited for. With frames 3 this call and the
        // next two return Running, and the fourth goes on. The max keeps 0 from going negative, so
        // frames 0 still lets one frame pass.
        waitFrames_ = std::max(0LL, frames - 1);
        return false;
    }
    if (cmd == "wait") {
        if (!need(2)) return true;
        float seconds = 0;
        if (!NumberWord(w[1], seconds) || seconds < 0 || seconds > 1e7f)
            return Fail(line, "expected a number of seconds from 0 to 1e7");
        waitSeconds_ = seconds;
        // A wait of 0 goes straight on to the next line without giving up a frame.
        return waitSeconds_ <= 0;
    }
    if (cmd == "press" || cmd == "release" || cmd == "tap") {
        if (!need(2)) return true;
        // press and release do not wait, so several keys can change before the same frame. tap
        // waits, so that a frame sees the key down.
        Input::KeyEvent(Plain(w[1]), cmd != "release");
        if (cmd == "tap") {
            releaseNextFrame_.push_back(Plain(w[1]));
            return false;
        }
        return true;
    }
    if (cmd == "axis") {
        if (!need(3)) return true;
        float value = 0;
        if (!NumberWord(w[2], value)) return Fail(line, "expected a number for the axis");
        Input::SetVirtualAxis(Plain(w[1]), value);
        return true;
    }
    if (cmd == "click" || cmd == "down" || cmd == "up") {
        if (!need(2)) return true;
        std::string path = Plain(w[1]);
        GameObject* o = world.FindAny(path);
        if (!o) return Fail(line, "no object at " + path);
        if (!o->ActiveInHierarchy()) return Fail(line, "refused: " + path + " is inactive");
        UiSystem* ui = world.GetSystem<UiSystem>();
        if (!ui) return Fail(line, "no UI system");
        // A press is refused where a player's pointer would hit something else. up skips this
        // test, so a drag may end over a covered element.
        if (cmd != "up" && ui->IsCovered(o)) return Fail(line, "refused: " + path + " is covered by another element");
        // The pointer has to move first, so that the button event happens at the object's point.
        Input::PointerMove(ui->ScreenPointOf(o));
        Input::PointerButton(0, cmd != "up");
        if (cmd == "click") pointerUpNextFrame_ = true;
        // click and down give up a frame so that the press is seen. The release of a click is sent
        // at the start of the next BeforeFrame.
        return cmd == "up";
    }
    if (cmd == "call") {
        if (!need(2)) return true;
        std::string callName = Plain(w[1]);
        // The first dot splits the name, so Button.Click gives the type Button and the operation
        // Click.
        size_t dot = callName.find('.');
        if (dot == std::string::npos) return Fail(line, "expected TYPE.OPERATION");
        const TypeInfo* type = Reflection::Find(callName.substr(0, dot));
        if (!type) return Fail(line, "unknown type " + callName.substr(0, dot));
        const OpInfo* op = type->FindOp(callName.substr(dot + 1));
        if (!op) return Fail(line, "unknown operation " + callName);
        Component* c = FirstOfType(world, type);
        if (!c) return Fail(line, "no live " + type->name);
        Arg arg;
        // A missing argument is passed as an empty word: fine for an operation that takes none,
        // false for a Bool, and refused for a number. Only the two number kinds can fail, so the
        // message has two forms.
        if (!ArgFor(op->arg, w.size() > 2 ? w[2] : std::string(), world, arg))
            return Fail(line, "the argument of " + callName + " must be a " +
                                  (op->arg == Arg::Kind::Int ? "whole number in int range" : "finite number"));
        op->invoke(*c, arg);
        return true;
    }
    if (cmd == "set" || cmd == "expect") {
        if (!need(2)) return true;
        const std::string subject = w[1];
        // expect log "TEXT" | expect log contains "TEXT"
        if (subject == "log" && cmd == "expect") {
            if (!need(3)) return true;
            // contains is a keyword only when a text follows it. With three words, expect log
            // contains looks for a line equal to "contains".
            bool contains = w.size() > 3 && w[2] == "contains";
            std::string text = Plain(contains ? w[3] : w[2]);
            bool found = contains ? log.Contains(text) : log.Has(text);
            if (!found) return Fail(line, "no log line " + std::string(contains ? "contains" : "equals") + " \"" + text + "\"");
            return true;
        }
        bool hasTarget = subject != "timescale";
        // Index of the value for set, or of the comparison for expect. In set timescale 2 it is 2,
        // in expect text A == B it is 3, and in expect distance A B < 5 it is 4, as two paths come
        // first.
        size_t valueAt = subject == "distance" ? 4 : hasTarget ? 3 : 2;
        std::string target = hasTarget && w.size() > 2 ? Plain(w[2]) : "";
        // Read or write the subject through one accessor.
        json current;
        // Each branch below fills in current and write. write signals a bad value by throwing, and
        // it is used before Execute returns, so the pointers and references it captures need to
        // last no longer than that.
        std::function<void(const json&)> write;
        std::string error;
        if (subject == "timescale") {
            current = Time::timeScale;
            write = [](const json& v) {
                float scale = 0;
                if (!JsonToFloat(v, scale) || scale < 0) throw std::invalid_argument("expected a number of 0 or more");
                Time::timeScale = scale;
            };
        } else if (subject == "prefs") {
            // A key that is not set reads as null, so a script can tell it from a stored 0.
            current = Prefs::HasKey(target) ? json(Prefs::GetInt(target)) : json(nullptr);
            write = [target](const json& v) {
                int value = 0;
                if (!JsonToInt(v, value))
                    throw std::invalid_argument("expected a whole number from -2147483648 to 2147483647, got " +
                                                JsonPreview(v));
                Prefs::SetInt(target, value);
            };
        } else if (subject == "static" || subject == "field") {
            size_t dot = target.find('.');
            // Without a dot the type stays null and the line fails, so the substr below runs only
            // with a real dot position.
            const TypeInfo* type = dot == std::string::npos ? nullptr : Reflection::Find(target.substr(0, dot));
            if (!type) return Fail(line, "unknown type in " + target);
            std::string name = target.substr(dot + 1);
            if (subject == "static") {
                const StaticInfo* s = type->FindStatic(name);
                if (!s) return Fail(line, "unknown static " + target);
                current = Reflection::GetStatic(*s);
                write = [s](const json& v) { Reflection::SetStatic(*s, v); };
            } else {
                const FieldInfo* f = type->FindField(name);
                if (!f) return Fail(line, "unknown field " + target);
                Component* c = FirstOfType(world, type);
                if (!c) return Fail(line, "no live " + type->name);
                current = Reflection::GetField(*f, c);
                write = [f, c, &world](const json& v) {
                    // The lookup passed here lets SetField turn a path into an object of this
                    // world.
                    Reflection::SetField(*f, c, v, [&world](const std::string& p) { return world.FindAny(p); });
                };
            }
        } else if (subject == "distance") {
            // How far apart two objects are, in world units: read only.
            if (!need(4)) return true;
            GameObject* a = world.FindAny(target);
            GameObject* b = world.FindAny(Plain(w[3]));
            // Names the first path when it is missing, otherwise the second.
            if (!a || !b) return Fail(line, "no object at " + (a ? Plain(w[3]) : target));
            current = Distance(a->transform().position(), b->transform().position());
            write = [](const json&) { throw std::runtime_error("a distance is read only"); };
        } else if (subject == "heard" || subject == "pitch") {
            // What the player hears from the sources on an object: read only, and only where
            // sound is recorded (headless runs).
            AudioSystem* audio = world.GetSystem<AudioSystem>();
            // Null both without an audio system and with a backend that does not record, so one
            // test covers the two cases.
            auto* record = audio ? dynamic_cast<NullAudioBackend*>(&audio->Backend()) : nullptr;
            if (!record) return Fail(line, "sound is recorded only in headless runs");
            GameObject* o = world.FindAny(target);
            if (!o) return Fail(line, "no object at " + target);
            const std::string path = o->Path();
            std::string clips;
            float pitch = 0;
            // Clip names are joined with spaces in the order reported, and pitch is the highest
            // among the voices. With no voice from this object they stay empty and 0.
            for (const SoundingVoice& v : record->Heard()) {
                if (v.source != path) continue;
                if (!clips.empty()) clips += ' ';
                clips += v.clip;
                pitch = std::max(pitch, v.pitch);
            }
            if (subject == "heard") current = clips;
            else current = pitch;
            write = [](const json&) { throw std::runtime_error("what is heard is read only"); };
        } else if (subject == "text" || subject == "active" || subject == "color") {
            GameObject* o = world.FindAny(target);
            if (!o) return Fail(line, "no object at " + target);
            if (subject == "active") {
                current = o->ActiveInHierarchy();
                write = [o](const json& v) {
                    if (!v.is_boolean()) throw std::invalid_argument("expected true or false");
                    o->SetActive(v.get<bool>());
                };
            } else if (subject == "text") {
                Text* t = o->GetComponent<Text>();
                if (!t) return Fail(line, target + " has no Text");
                current = t->text;
                // A bare word has been through ValueOf by now, so 007 is stored as 7 and 1.50 as
                // 1.5. Quotes keep the text as written.
                write = [t](const json& v) { t->text = v.is_string() ? v.get<std::string>() : v.dump(); };
            } else {
                Color* c = nullptr;
                // On an object with both, the Text's colour is the one used.
                if (Text* t = o->GetComponent<Text>()) c = &t->color;
                else if (Image* i = o->GetComponent<Image>()) c = &i->color;
                if (!c) return Fail(line, target + " has neither Text nor Image");
                current = json::array({c->r, c->g, c->b, c->a});
                write = [c](const json& v) { ParseColor(v, *c); };
            }
        } else {
            return Fail(line, "unknown subject '" + subject + "'");
        }

        if (cmd == "set") {
            if (!need(valueAt + 1)) return true;
            try {
                // Read-only subjects throw here as well, so their reason ends up in the failure
                // message.
                write(ValueOf(w[valueAt]));
            } catch (const std::exception& e) {
                return Fail(line, std::string("cannot set: ") + e.what());
            }
            return true;
        }
        // Two words are needed from valueAt on: the comparison and the expected value.
        if (!need(valueAt + 2)) return true;
        const std::string op = w[valueAt];
        json expected = ValueOf(w[valueAt + 1]);
        std::string got = Reflection::ToText(current), want = Reflection::ToText(expected);
        bool pass = false;
        // Colours are compared by channel with a tolerance of 0.01, so 0.784 matches 0.78 but 0.8
        // does not.
        if (subject == "color") {
            Color a, b;
            bool same = ParseColor(current, a) && ParseColor(expected, b) && std::fabs(a.r - b.r) < 0.01f &&
                        std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f && std::fabs(a.a - b.a) < 0.01f;
            if (op == "==") pass = same;
            else if (op == "!=") pass = !same;
            else return Fail(line, "colours compare with == or !=");
        } else if (op == "==" || op == "!=") {
            bool same = got == want;
            // Numbers are compared by value instead of by text, because a float read as a double
            // is slightly off: 0.1 becomes about 0.1000000015, which still equals 0.1 within 1e-4.
            if (current.is_number() && expected.is_number())
                same = std::fabs(current.get<double>() - expected.get<double>()) < 1e-4;
            // Passes for == when the two are the same and for != when they differ.
            pass = (op == "==") == same;
        } else if (op == "<" || op == ">") {
            if (!current.is_number() || !expected.is_number()) return Fail(line, "< and > compare numbers; got " + got);
            pass = op == "<" ? current.get<double>() < expected.get<double>()
                             : current.get<double>() > expected.get<double>();
        } else if (op == "contains") {
            // Works on the text form of both sides, so expect heard A contains jump passes when
            // the clips read "jump land".
            pass = got.find(want) != std::string::npos;
        } else {
            return Fail(line, "unknown comparison '" + op + "'");
        }
        if (!pass) return Fail(line, "expected " + op + " " + want + ", got " + got);
        return true;
    }
    // Reached only when a command is in Parse's list but has no branch above.
    return Fail(line, "unknown command");
}

}  // namespace engine
