/*
 * Keeps the integers in memory and hands the whole map to a replaceable store when something has
 * changed. Setters only mark the state dirty; Save() or the per-frame FlushIfDirty() does the
 * writing, and both go through WriteNow(), which tracks failures and the retry delay. The state is
 * one unsynchronized static, so calls must not overlap between threads.
 */
#include "engine/core/prefs.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {

class MemoryPrefsStore final : public PrefsStore {
public:
    std::map<std::string, int> Load() override { return values_; }
    bool Write(const std::map<std::string, int>& values) override {
        values_ = values;
        return true;
    }

private:
    std::map<std::string, int> values_;
};

// Frames to wait after a failed end-of-frame write: doubles up to about half a minute.
constexpr int kFirstRetryFrames = 30;
// Successive failures wait 30, 60, 120, 240, 480, 960 and then 1800 frames, where the cap replaces
// 1920.
constexpr int kMaxRetryFrames = 1800;

struct PrefsState {
    // A store exists from the start, so WriteNow() needs no null check.
    std::unique_ptr<PrefsStore> store = MakeMemoryPrefsStore();
    std::map<std::string, int> values;
    bool dirty = false;
    int retryWait = 0;
    int framesUntilRetry = 0;
    bool failing = false;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

void WriteNow(PrefsState& s) {
    bool ok = s.store->Write(s.values);
    // True only when the outcome differs from the last one, so the log file is held or released
    // once per change.
    if (ok != !s.failing) {
        // While saves fail (a full disk, most often) the log file takes no more of the space
        // the save needs.
        s.failing = !ok;
        Log::HoldFile(s.failing);
    }
    if (ok) {
        s.dirty = false;
        s.retryWait = 0;
        s.framesUntilRetry = 0;
    } else {
        s.retryWait = s.retryWait == 0 ? kFirstRetryFrames : std::min(s.retryWait * 2, kMaxRetryFrames);
        s.framesUntilRetry = s.retryWait;
    }
}

}  // namespace

std::unique_ptr<PrefsStore> MakeMemoryPrefsStore() { return std::make_unique<MemoryPrefsStore>(); }

int Prefs::GetInt(const std::string& key, int defaultValue) {
    auto& values = State().values;
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
    PrefsState& s = State();
    auto [it, inserted] = s.values.try_emplace(key, value);
    // An equal value leaves the state clean and costs no write. A new key always marks it dirty,
    // even with value 0.
    if (!inserted && it->second == value) return;
    it->second = value;
    s.dirty = true;
}

bool Prefs::HasKey(const std::string& key) { return State().values.contains(key); }

void Prefs::DeleteKey(const std::string& key) {
    if (State().values.erase(key) > 0) State().dirty = true;
}

void Prefs::DeleteAll() {
    PrefsState& s = State();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

void Prefs::Save() {
    PrefsState& s = State();
    // Ignores the retry wait, so an explicit save tries at once.
    if (s.dirty) WriteNow(s);
}

void Prefs::FlushIfDirty() {
    PrefsState& s = State();
    if (!s.dirty) return;
    if (s.framesUntilRetry > 0) {
        // The wait is counted in calls, and values changed meanwhile go out with the next attempt.
        --s.framesUntilRetry;
        return;
    }
    WriteNow(s);
}

void Prefs::Use(std::unique_ptr<PrefsStore> store) {
    PrefsState& s = State();
    // Must come before the store and values are replaced, as the pending changes belong to the old
    // store.
    Save();
    s.store = store ? std::move(store) : MakeMemoryPrefsStore();
    s.values = s.store->Load();
    s.dirty = false;
    s.retryWait = 0;
    s.framesUntilRetry = 0;
    // The failure belonged to the old store, so its hold on the log file ends with it.
    if (s.failing) Log::HoldFile(false);
    s.failing = false;
}

PrefsStore* Prefs::Store() { return State().store.get(); }

bool Prefs::SavingFails() { return State().failing; }

}  // namespace engine
