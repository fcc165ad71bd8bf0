#pragma once
// Requests to the host application from game code: quitting, or stopping with an error. The
// runtime's loop reads them.
#include <string>

namespace engine {

struct Application {
    static void Quit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }
    // Stops the run with a non-zero exit status; the message goes to stderr and the log.
    static void Fail(std::string message) {
        if (failure_.empty()) failure_ = std::move(message);
        quitRequested_ = true;
    }
    static const std::string& Failure() { return failure_; }
    static void ResetQuit() {  // a new run (tests)
        quitRequested_ = false;
        failure_.clear();
    }

private:
    static inline bool quitRequested_ = false;
    static inline std::string failure_;
};

}  // namespace engine
