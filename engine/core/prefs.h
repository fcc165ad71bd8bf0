#pragma once
// The player's persistent integers (cash, unlocked level, settings), kept in a store that is
// written at the end of any frame that changed them.
#include <map>
#include <memory>
#include <string>

namespace engine {

// Where the integers live.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    // Never throws; a bad file is set aside and reported, giving the last-good copy or defaults.
    virtual std::map<std::string, int> Load() = 0;
    // True once the values are durably stored; on failure the previous save stays intact.
    virtual bool Write(const std::map<std::string, int>& values) = 0;
    // Not empty when a save exists but could not be read (permissions, an I/O error): the
    // store then never writes, so defaults never replace the player's progress.
    virtual std::string ReadFailure() const { return {}; }
    // Why the last write failed; empty once a write works.
    virtual std::string LastFailure() const { return {}; }
};

std::unique_ptr<PrefsStore> MakeMemoryPrefsStore();
// A JSON object file at path (…/prefs.json), with prefs.json.bak as its last-good copy.
std::unique_ptr<PrefsStore> MakeFilePrefsStore(const std::string& path);
// $XDG_DATA_HOME/skypatrol, else $HOME/.local/share/skypatrol; created if missing.
std::string DefaultDataDir();

// The game's view of the store. Until Use() is called it holds a memory store.
class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes now if anything changed since the last successful write.
    static void Save();
    // Called at the end of every frame; after a failed write it retries on a backoff
    // so a full disk does not log an error every frame.
    static void FlushIfDirty();
    // Flushes the current store, then switches to store and loads its values.
    static void Use(std::unique_ptr<PrefsStore> store);
    static PrefsStore* Store();
    // The last write failed: the player's progress is not being saved.
    static bool SavingFails();
};

}  // namespace engine
