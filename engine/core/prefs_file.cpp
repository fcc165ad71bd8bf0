// The on-disk save: prefs.json beside its last-good copy prefs.json.bak.
//
// A save goes: write prefs.json.tmp and fsync it; hard-link (or copy) the current prefs.json
// to prefs.json.bak.tmp and rename that over prefs.json.bak; rename prefs.json.tmp over
// prefs.json; fsync the folder. Every rename is atomic and every file is complete before it
// is renamed into place, so a crash at any moment leaves prefs.json either the old or the
// new save, and prefs.json.bak either the older or the old one.
#include "engine/core/file_read.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string ErrorText(int err) { return std::strerror(err); }

// A save is a few hundred integers; anything far larger is not one.
constexpr size_t kMaxSaveBytes = 4 << 20;
constexpr int kTooLarge = -1;

// Returns 0, an errno value, or kTooLarge.
int ReadWholeFile(const std::string& path, std::string& text) {
    int err = 0;
    return ReadFileBounded(path, kMaxSaveBytes, text, err) == FileRead::TooLarge ? kTooLarge : err;
}

// Writes text to path and fsyncs it. On failure the half-written file is removed and
// failure names the step; returns false.
bool WriteFileDurably(const std::string& path, const std::string& text, std::string& failure) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = "cannot create " + path + ": " + ErrorText(errno);
        return false;
    }
    const char* data = text.data();
    size_t left = text.size();
    int err = 0;
    const char* step = "write";
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        data += n;
        left -= size_t(n);
    }
    if (err == 0 && ::fsync(fd) != 0) {
        err = errno;
        step = "fsync";
    }
    if (::close(fd) != 0 && err == 0) {
        err = errno;
        step = "close";
    }
    if (err == 0) return true;
    ::unlink(path.c_str());
    failure = std::string("cannot ") + step + " " + path + ": " + ErrorText(err);
    return false;
}

// Returns 0 or an errno value. Filesystems that cannot sync a folder are taken at their word.
int SyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err == EINVAL ? 0 : err;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

struct Parsed {
    bool ok = false;
    std::map<std::string, int> values;
    std::string reason;
};

Parsed ParsePrefs(const std::string& text) {
    Parsed result;
    Json json;
    try {
        json = ParseJson(text, {.maxDepth = 16, .maxElements = 100000, .maxString = 4096, .maxBytes = kMaxSaveBytes});
    } catch (const JsonReadError& e) {
        result.reason = e.what();
        return result;
    }
    if (!json.is_object()) {
        result.reason = "not a JSON object";
        return result;
    }
    for (auto& [key, value] : json.items()) {
        bool inRange = false;
        if (value.is_number_unsigned())
            inRange = value.get<std::uint64_t>() <= std::uint64_t(INT_MAX);
        else if (value.is_number_integer())
            inRange = value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
        else {
            result.reason = "value of \"" + Shorten(key, 60) + "\" is not an integer";
            return result;
        }
        if (!inRange) {
            result.reason = "value of \"" + Shorten(key, 60) + "\" is out of range";
            return result;
        }
        result.values[key] = value.get<int>();
    }
    result.ok = true;
    return result;
}

// Bad: read but not a save (set aside). Unreadable: there, but reading it failed.
enum class FileState { Missing, Good, Bad, Unreadable };

struct ReadResult {
    FileState state = FileState::Missing;
    std::map<std::string, int> values;
    std::string reason;
};

ReadResult ReadPrefs(const std::string& path) {
    ReadResult result;
    std::string text;
    if (int err = ReadWholeFile(path, text)) {
        if (err == ENOENT) return result;
        result.state = err == kTooLarge ? FileState::Bad : FileState::Unreadable;
        result.reason = err == kTooLarge ? "larger than " + std::to_string(kMaxSaveBytes) + " bytes" : ErrorText(err);
        return result;
    }
    Parsed parsed = ParsePrefs(text);
    result.state = parsed.ok ? FileState::Good : FileState::Bad;
    result.values = std::move(parsed.values);
    result.reason = std::move(parsed.reason);
    return result;
}

std::string Serialize(const std::map<std::string, int>& values) {
    Json json = Json::object();
    for (auto& [key, value] : values) json[key] = value;
    // A key that is not UTF-8 must not cost the player the rest of the save.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

class FilePrefsStore final : public PrefsStore {
public:
    explicit FilePrefsStore(std::string path)
        : path_(std::move(path)), tmp_(path_ + ".tmp"), bak_(path_ + ".bak"), bakTmp_(path_ + ".bak.tmp") {
        dir_ = fs::path(path_).parent_path().string();
        if (dir_.empty()) dir_ = ".";
    }

    std::map<std::string, int> Load() override {
        readFailure_.clear();
        ReadResult main = ReadPrefs(path_);
        mainIsGood_ = main.state == FileState::Good;
        if (mainIsGood_) return std::move(main.values);
        if (main.state == FileState::Unreadable) return Unreadable(path_, main.reason);
        if (main.state == FileState::Bad) SetAside(path_, main.reason);

        ReadResult bak = ReadPrefs(bak_);
        if (bak.state == FileState::Unreadable) return Unreadable(bak_, bak.reason);
        if (bak.state == FileState::Good) {
            Log::Warning(main.state == FileState::Bad
                             ? "Prefs: loaded the last-good copy " + bak_
                             : "Prefs file " + path_ + " is missing; loaded the last-good copy " + bak_);
            return std::move(bak.values);
        }
        if (bak.state == FileState::Bad) SetAside(bak_, bak.reason);
        if (main.state == FileState::Bad) Log::Warning("Prefs: no usable last-good copy; starting from defaults");
        return {};
    }

    bool Write(const std::map<std::string, int>& values) override {
        if (!readFailure_.empty()) return Fail("the save could not be read, so it is not replaced");
        std::string failure;
        if (!WriteFileDurably(tmp_, Serialize(values), failure)) return Fail(failure);
        // Only a complete save may become the last-good copy; a file nobody has read yet is checked.
        if (!mainIsGood_) {
            ReadResult now = ReadPrefs(path_);
            if (now.state == FileState::Unreadable) {
                ::unlink(tmp_.c_str());
                return Fail("cannot read " + path_ + " (" + now.reason + "), so it is not replaced");
            }
            mainIsGood_ = now.state == FileState::Good;
        }
        if (mainIsGood_) KeepLastGood();
        if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
            int err = errno;
            ::unlink(tmp_.c_str());
            return Fail("cannot rename " + tmp_ + ": " + ErrorText(err));
        }
        mainIsGood_ = true;
        if (int err = SyncFolder(dir_)) return Fail("cannot fsync " + dir_ + ": " + ErrorText(err));
        lastFailure_.clear();
        return true;
    }

    std::string ReadFailure() const override { return readFailure_; }
    std::string LastFailure() const override { return lastFailure_; }

private:
    bool Fail(const std::string& failure) {
        lastFailure_ = failure;
        Log::Error("Prefs: could not save " + path_ + " (" + failure + ")");
        return false;
    }

    // The file is left exactly as it is; nothing is loaded and nothing will be written.
    std::map<std::string, int> Unreadable(const std::string& file, const std::string& reason) {
        readFailure_ = "cannot read the save file " + file + ": " + reason +
                       ". It is left as it is and nothing is saved over it; fix its permissions or the disk, "
                       "or move it away to start afresh";
        Log::Error("Prefs: " + readFailure_);
        return {};
    }

    // prefs.json.bak becomes the save about to be replaced. On failure the older copy stays.
    void KeepLastGood() {
        ::unlink(bakTmp_.c_str());  // left over from an interrupted save
        if (::link(path_.c_str(), bakTmp_.c_str()) != 0) {
            // No hard links here (some phone and FAT storage): copy instead.
            std::string text, failure;
            if (int err = ReadWholeFile(path_, text)) {
                Log::Warning("Prefs: could not refresh the last-good copy " + bak_ + ": " + ErrorText(err));
                return;
            }
            if (!WriteFileDurably(bakTmp_, text, failure)) {
                Log::Warning("Prefs: could not refresh the last-good copy (" + failure + ")");
                return;
            }
        }
        if (::rename(bakTmp_.c_str(), bak_.c_str()) != 0) {
            Log::Warning("Prefs: could not refresh the last-good copy " + bak_ + ": " + ErrorText(errno));
            ::unlink(bakTmp_.c_str());
        }
    }

    // Keeps a bad file for the player (or support) to look at instead of overwriting it.
    void SetAside(const std::string& file, const std::string& reason) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        std::string aside = file + ".corrupt-" + stamp;
        for (int n = 2; Exists(aside); ++n) aside = file + ".corrupt-" + stamp + "-" + std::to_string(n);

        if (::rename(file.c_str(), aside.c_str()) == 0) {
            SyncFolder(dir_);
            Log::Warning("Prefs file " + file + " is corrupt (" + reason + "); moved it to " + aside);
        } else {
            Log::Warning("Prefs file " + file + " is corrupt (" + reason + "); could not move it aside: " +
                         ErrorText(errno));
        }
    }

    std::string path_, tmp_, bak_, bakTmp_, dir_;
    std::string readFailure_, lastFailure_;
    bool mainIsGood_ = false;  // path_ holds a complete save that we read or wrote
};

}  // namespace

std::unique_ptr<PrefsStore> MakeFilePrefsStore(const std::string& path) {
    return std::make_unique<FilePrefsStore>(path);
}

std::string DefaultDataDir() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {  // relative values are to be ignored
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : ".";
        }
        base = fs::path(home) / ".local" / "share";
    }
    fs::path dir = base / "skypatrol";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log::Error("Could not create the data folder " + dir.string() + ": " + ec.message());
    return dir.string();
}

}  // namespace engine
