/*
 * Checks a web address and hands it to the installed opener, or starts xdg-open when none is set.
 * OpenUrl refuses whatever IsSafeUrl turns down before either path runs, so a replacement opener
 * sees only addresses that passed. The child process is started without a shell and waited for on
 * a detached thread.
 */
#include "engine/platform/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

constexpr size_t kMaxLength = 2000;

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// True means xdg-open was started, not that a page opened; its exit status is not looked at.
bool SpawnBrowser(const std::string& url) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::Warning(std::string("cannot start xdg-open: ") + std::strerror(err));
        return false;
    }
    // Reaped off the game thread: xdg-open may wait for the browser to start.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

}  // namespace

bool IsSafeUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxLength) return false;
    size_t scheme;
    if (StartsWithNoCase(url, "https://")) scheme = 8;
    else if (StartsWithNoCase(url, "http://")) scheme = 7;
    else return false;
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F) return false;  // controls, space, non-ASCII (must be %-encoded)
        // strchr also matches the ending zero byte, but c cannot be 0 after the check above.
        if (std::strchr("\"'`<>\\{}|^", c)) return false;
    }
    std::string_view rest = url.substr(scheme);
    // With no path, query or fragment, end is npos and substr takes the whole rest.
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view host = authority, port;
    // "example.org:8080/a" splits into host "example.org" and port "8080". In "user:pw@host" the
    // part after the colon is refused as a port, and in "user@host" the @ fails the host test.
    if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    // No user name in front of the host ("https://bank.example@evil.example").
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.' ||
        host.find("..") != std::string_view::npos)
        return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    return true;
}

bool OpenUrl(std::string_view url) {
    if (!IsSafeUrl(url)) {
        // Cut short and with control characters replaced, so the warning stays one short line.
        std::string shown(url.substr(0, 200));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F) c = '?';
        Log::Warning("refused to open an unsafe address: " + shown);
        return false;
    }
    std::string u(url);
    if (Opener()) return Opener()(u);
    return SpawnBrowser(u);
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    UrlOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

}  // namespace engine
