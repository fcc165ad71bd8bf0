/*
 * Tests saved preferences at three levels: the file store's handling of good, corrupt, unreadable
 * and unwritable saves, the Prefs facade's tracking of changes and its retries, and a real writer
 * process killed in the middle of saving. Most file tests stage prefs.json and its .bak copy in a
 * temporary folder, load or write through a store, then compare values, leftover files and log
 * lines. Facade tests put in a recording store to count the writes asked for. Prefs is one state
 * for the whole process and Use flushes the old store before loading the new one, so the order of
 * staging files and calling Use matters.
 */
#include "engine/core/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "tests/engine/core/prefs_crash_values.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::MakeFilePrefsStore;
using engine::MakeMemoryPrefsStore;
using engine::Prefs;
using engine::PrefsStore;
using Values = std::map<std::string, int>;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as empty
// text.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what was there. The temporary stream closes at the end of the statement, so the text
// can be read back on the next line.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The ".corrupt-" part must follow the name directly, so asking for "prefs.json" does not count
// files set aside from "prefs.json.bak".
std::vector<fs::path> SetAsideFiles(const fs::path& dir, const std::string& name) {
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(name + ".corrupt-")) found.push_back(entry.path());
    return found;
}

// Levels compare in order of severity, so a count from Warning up includes errors too.
int LinesAtLeast(const LogCapture& log, LogLevel level) {
    int n = 0;
    for (auto& line : log.Lines()) n += line.level >= level;
    return n;
}

// Records what the facade asks of its store; a test can make writes fail.
struct StoreRecord {
    // Both what Load hands out and what the last successful Write left, so a test can seed it and
    // then read the result.
    Values stored;
    int writes = 0;
    bool failing = false;
};

class RecordingStore final : public PrefsStore {
public:
    // The record lives outside the store because Prefs takes ownership of the store, and the test
    // still needs to look at the counts.
    explicit RecordingStore(StoreRecord& record) : record_(record) {}
    Values Load() override { return record_.stored; }
    bool Write(const Values& values) override {
        // Counted before the failure check, so failed attempts show up as well; the backoff test
        // depends on that.
        ++record_.writes;
        if (record_.failing) return false;
        record_.stored = values;
        return true;
    }

private:
    StoreRecord& record_;
};

// A fresh folder per test, a quiet log, and a facade back on an empty memory store.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/prefs_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir / "prefs.json";
        bak = dir / "prefs.json.bak";
        Prefs::Use(MakeMemoryPrefsStore());
    }
    void TearDown() override {
        Prefs::Use(MakeMemoryPrefsStore());
        // A test that stopped early may have left the folder read-only, and then its files could
        // not be removed.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
        engine::Log::SetStderr(true);
    }

    // Builds a new store on each call, so the values come from disk and not from an earlier
    // store's memory. Loading can also change the folder: a corrupt file is moved aside.
    Values LoadFresh() { return MakeFilePrefsStore(file.string())->Load(); }
    // A failed ASSERT in here leaves only this helper; the calling test is marked failed but runs
    // on.
    void Save(const Values& values) { ASSERT_TRUE(MakeFilePrefsStore(file.string())->Write(values)); }

    fs::path dir, file, bak;
};

TEST_F(PrefsTest, FileStoreRoundTripsEveryIntAndKeepsThePreviousSaveAsLastGood) {
    // The two extremes of int and a name with quotes and non-ASCII bytes check number limits and
    // string escaping in one save.
    const Values first{{"cash", 10}, {"unlocklevel", 2}, {"lowest", INT_MIN}, {"highest", INT_MAX},
                       {"name with \"quotes\" and \xc3\xbc", -1}, {"", 0}};
    const Values second{{"cash", 250}};
    auto store = MakeFilePrefsStore(file.string());
    ASSERT_TRUE(store->Write(first));
    EXPECT_EQ(LoadFresh(), first);
    EXPECT_FALSE(fs::exists(bak)) << "no earlier save to keep";

    ASSERT_TRUE(store->Write(second));
    EXPECT_EQ(LoadFresh(), second);
    // Opening the copy as if it were a save shows that it is complete and loadable by itself.
    EXPECT_EQ(MakeFilePrefsStore(bak.string())->Load(), first);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bak.tmp"));

    // No values at all is still a valid save and gets a file of its own, unlike a missing one.
    ASSERT_TRUE(store->Write({}));
    EXPECT_EQ(LoadFresh(), Values{});
    EXPECT_EQ(ReadText(file), "{}\n");
}

TEST_F(PrefsTest, FacadeSavesThroughTheFileStoreAtTheEndOfTheFrame) {
    // Must be on disk before Use, which loads the store's values right away.
    Save({{"cash", 5}});
    Prefs::Use(MakeFilePrefsStore(file.string()));
    EXPECT_EQ(Prefs::GetInt("cash"), 5);
    Prefs::SetInt("cash", 6);
    Prefs::SetInt("unlocklevel", 3);
    Prefs::FlushIfDirty();
    EXPECT_EQ(LoadFresh(), (Values{{"cash", 6}, {"unlocklevel", 3}}));
}

TEST_F(PrefsTest, MissingSaveGivesDefaultsSilently) {
    LogCapture log;
    EXPECT_EQ(LoadFresh(), Values{});
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsTest, MissingSaveFallsBackToTheLastGoodCopy) {
    // Only the copy exists here, as if the save itself had been lost.
    WriteText(bak, R"({"cash": 7})");
    LogCapture log;
    EXPECT_EQ(LoadFresh(), (Values{{"cash", 7}}));
    EXPECT_TRUE(log.Contains(bak.string()));
}

struct BadSave {
    const char* name;
    // A std::string, because the binary case starts with a zero byte; a plain char pointer would
    // end there and the case would turn into an empty file.
    std::string text;
    const char* reason;  // part of the warning
};

// The cases go from text that does not parse, through JSON that is not an object, to values that
// are not ints. 2147483648 is one above the int maximum and gets the range message, while a number
// beyond 64 bits is reported like a fraction. The last three would be well-formed JSON but break a
// limit: 100,000 nested arrays against 16 levels, 5,242,880 spaces against 4,194,304 bytes, and a
// 100,000-character key against 4,096.
const BadSave kBadSaves[] = {
    {"cut off mid-write", R"({"cash": 10, "unlo)", "parse error"},
    {"empty", "", "parse error"},
    {"binary junk", std::string("\0\xff\x13junk", 7), "parse error"},
    {"trailing junk", R"({"cash": 1} {})", "parse error"},
    {"array", "[1, 2]", "not a JSON object"},
    {"bare number", "12", "not a JSON object"},
    {"fraction", R"({"cash": 1.5})", R"("cash" is not an integer)"},
    {"exponent", R"({"cash": 1e3})", R"("cash" is not an integer)"},
    {"string", R"({"cash": "10"})", R"("cash" is not an integer)"},
    {"bool", R"({"cash": true})", R"("cash" is not an integer)"},
    {"null", R"({"cash": null})", R"("cash" is not an integer)"},
    {"nested", R"({"cash": {"a": 1}})", R"("cash" is not an integer)"},
    {"above int", R"({"cash": 2147483648})", R"("cash" is out of range)"},
    {"below int", R"({"cash": -2147483649})", R"("cash" is out of range)"},
    {"beyond 64 bits", R"({"cash": 99999999999999999999})", R"("cash" is not an integer)"},
    {"beyond a double", R"({"cash": 1e400})", "number overflow parsing '1e400'"},
    {"deep nesting", R"({"cash": )" + std::string(100000, '[') + std::string(100000, ']') + "}", "nested deeper than 16 levels"},
    {"huge", "{\"cash\": 1" + std::string(5 << 20, ' ') + "}", "larger than 4194304 bytes"},
    {"long key", "{\"" + std::string(100000, 'k') + "\": 1}", "longer than 4096 bytes"},
};

TEST_F(PrefsTest, CorruptSaveIsSetAsideAndTheLastGoodCopyLoaded) {
    for (const BadSave& bad : kBadSaves) {
        SCOPED_TRACE(bad.name);
        // All cases share one folder, and a set-aside file left by the previous case would spoil
        // the count below.
        for (auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
        WriteText(bak, R"({"cash": 7, "unlocklevel": 1})");
        WriteText(file, bad.text);

        LogCapture log;
        EXPECT_EQ(LoadFresh(), (Values{{"cash", 7}, {"unlocklevel", 1}}));
        auto aside = SetAsideFiles(dir, "prefs.json");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadText(aside[0]), bad.text) << "the bad file is kept as it was";
        // The bad file is moved, not copied, so the next load does not find it again.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(log.Contains(bad.reason));
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(log.Contains(aside[0].string()));
        EXPECT_GE(LinesAtLeast(log, LogLevel::Warning), 1);

        // The next save must not make the set-aside file the last-good copy.
        ASSERT_TRUE(MakeFilePrefsStore(file.string())->Write({{"cash", 8}}));
        EXPECT_EQ(LoadFresh(), (Values{{"cash", 8}}));
        // With the bad file gone there was no current save to turn into the copy, so the copy
        // still holds 7 and not junk.
        EXPECT_EQ(MakeFilePrefsStore(bak.string())->Load(), (Values{{"cash", 7}, {"unlocklevel", 1}}));
    }
}

TEST_F(PrefsTest, CorruptSaveWithoutAGoodCopyGivesDefaultsAndKeepsBothFiles) {
    for (bool withBadCopy : {false, true}) {
        SCOPED_TRACE(withBadCopy ? "bad copy" : "no copy");
        for (auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
        WriteText(file, "{oops");
        if (withBadCopy) WriteText(bak, "[]");

        LogCapture log;
        EXPECT_EQ(LoadFresh(), Values{});
        EXPECT_EQ(SetAsideFiles(dir, "prefs.json").size(), 1u);
        EXPECT_EQ(SetAsideFiles(dir, "prefs.json.bak").size(), withBadCopy ? 1u : 0u);
        // One bad file gives two lines and a bad copy adds a third, so neither loss goes
        // unreported.
        EXPECT_EQ(LinesAtLeast(log, LogLevel::Warning), withBadCopy ? 3 : 2);
        EXPECT_TRUE(log.Contains("defaults"));
    }
}

// A save that is there but cannot be read may still hold the player's progress: it is left
// exactly as it is, the store says why, and nothing is ever written over it (or its copy).
TEST_F(PrefsTest, UnreadableSaveIsLeftAsItIsAndNeverWritten) {
    struct Case {
        const char* name;
        // The errno whose strerror text has to appear in the store's ReadFailure.
        int error;
        std::function<bool(const fs::path& target)> make;  // false: cannot be staged here
    } cases[] = {
        {"a folder", EISDIR, [](const fs::path& p) { return fs::create_directory(p); }},
        {"a link to itself", ELOOP,
         [](const fs::path& p) {
             // The target is the link's own name, taken relative to its folder, so following it
             // leads back to itself and opening fails with ELOOP.
             fs::create_symlink(p.filename(), p);
             return true;
         }},
        {"no read permission", EACCES,
         [](const fs::path& p) {
             WriteText(p, R"({"cash": 5})");
             // Only reading is taken away. Where the user can read the file regardless, the access
             // check below makes the test skip this case.
             fs::permissions(p, fs::perms::owner_write);
             return ::access(p.c_str(), R_OK) != 0;  // root reads anyway
         }},
    };
    for (const Case& c : cases) {
        for (bool copyOnly : {false, true}) {  // the save itself, or (save missing) its last-good copy
            SCOPED_TRACE(std::string(c.name) + (copyOnly ? ", last-good copy" : ", save"));
            for (auto& entry : fs::directory_iterator(dir)) {
                // A folder or file from the last case may lack permissions. Links are left out
                // because the call follows them, and the self-link would make it throw.
                if (!fs::is_symlink(entry.path())) fs::permissions(entry.path(), fs::perms::owner_all);
                fs::remove_all(entry.path());
            }
            const fs::path target = copyOnly ? bak : file;
            // A good copy beside the unreadable save: Load must still return nothing instead of 3,
            // because falling back would hide progress that may still be there.
            if (!copyOnly) WriteText(bak, R"({"cash": 3})");
            if (!c.make(target)) {
                std::cout << "[ skipped  ] " << c.name << " cannot be staged here\n";
                continue;
            }
            // symlink_status looks at the link itself; plain status would follow it and fail on
            // the self-link.
            const auto before = fs::symlink_status(target).type();

            LogCapture log;
            // The same store loads and then writes, so the refused write follows from its own
            // failed read.
            auto store = MakeFilePrefsStore(file.string());
            EXPECT_EQ(store->Load(), Values{});
            EXPECT_NE(store->ReadFailure().find(std::strerror(c.error)), std::string::npos) << store->ReadFailure();
            EXPECT_NE(store->ReadFailure().find(target.string()), std::string::npos) << store->ReadFailure();
            EXPECT_TRUE(log.Contains("cannot read the save file " + target.string()));
            EXPECT_FALSE(store->Write({{"cash", 1}}));
            // Unlike a corrupt save, an unreadable one is not renamed either.
            EXPECT_TRUE(SetAsideFiles(dir, "prefs.json").empty());
            EXPECT_EQ(fs::symlink_status(target).type(), before);
            if (copyOnly) {
                // With the save missing and its copy unreadable, even a first new save is refused.
                EXPECT_FALSE(fs::exists(file));
            } else {
                EXPECT_EQ(ReadText(bak), R"({"cash": 3})");
            }
            EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
        }
    }
}

TEST_F(PrefsTest, RepeatedCorruptionNeverOverwritesAnEarlierSetAsideFile) {
    for (const char* text : {"{one", "{two", "{three"}) {
        WriteText(file, text);
        // Each load sets the current file aside. The three follow closely on each other, so the
        // names must differ even when the time hardly does.
        LoadFresh();
    }
    std::vector<std::string> kept;
    for (auto& path : SetAsideFiles(dir, "prefs.json")) kept.push_back(ReadText(path));
    // Directory order is not fixed, so the texts are sorted; "three" then comes before "two".
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"{one", "{three", "{two"}));
}

// Ways a save can fail; each undoes itself when it goes out of scope.
struct WriteFailure {
    const char* name;
    int error;  // the errno the log line must name
    std::function<bool(const fs::path& dir)> apply;  // false: cannot be staged here
    // The test calls this itself, also after apply has returned false, so it must cope with a
    // failure that was only partly set up.
    std::function<void(const fs::path& dir)> undo;
};

// Shared by the apply and undo functions of the first entry, which capture nothing and so have no
// other place to pass the old limit along.
rlimit savedFileLimit;

// The first entry ignores SIGXFSZ because that signal ends the process by default; once it is
// ignored, the write fails with EFBIG. The last entry puts a folder where the temporary file would
// go.
const WriteFailure kWriteFailures[] = {
    {"disk full (file size limit)", EFBIG,
     [](const fs::path&) {
         ::signal(SIGXFSZ, SIG_IGN);
         ::getrlimit(RLIMIT_FSIZE, &savedFileLimit);
         // Only the soft limit is lowered. With the hard limit untouched, undo can raise it again
         // without special rights.
         rlimit small = savedFileLimit;
         small.rlim_cur = 16;  // the first bytes land, the rest fail mid-write
         return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
     },
     [](const fs::path&) {
         ::setrlimit(RLIMIT_FSIZE, &savedFileLimit);
         ::signal(SIGXFSZ, SIG_DFL);
     }},
    {"read-only folder", EACCES,
     [](const fs::path& dir) {
         // Reading and searching stay allowed because Prefs::Use loads the save while the failure
         // is in place; creating and renaming files is what gets refused.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
         return ::access(dir.c_str(), W_OK) != 0;  // root writes anyway
     },
     [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_all); }},
    {"temp file blocked", EISDIR,
     [](const fs::path& dir) { return fs::create_directory(dir / "prefs.json.tmp"); },
     [](const fs::path& dir) { fs::remove(dir / "prefs.json.tmp"); }},
};

TEST_F(PrefsTest, FailedSaveKeepsTheOldFilesLogsAndRetriesLater) {
    const Values older{{"cash", 1}}, old{{"cash", 2}, {"unlocklevel", 4}};
    Values wanted{{"cash", 900}, {"unlocklevel", 5}};
    // Makes the text far longer than the 16 bytes that the file size limit lets through.
    for (int i = 0; i < 30; ++i) wanted["item" + std::to_string(i)] = i;

    for (const WriteFailure& failure : kWriteFailures) {
        SCOPED_TRACE(failure.name);
        for (auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        Save(older);
        // The second save moves the first into the copy, so both files exist and hold different
        // values before anything fails.
        Save(old);
        const std::string fileBefore = ReadText(file), bakBefore = ReadText(bak);
        if (!failure.apply(dir)) {
            failure.undo(dir);
            std::cout << "[ skipped  ] " << failure.name << " cannot be staged here\n";
            continue;
        }
        Prefs::Use(MakeFilePrefsStore(file.string()));
        for (auto& [key, value] : wanted) Prefs::SetInt(key, value);

        // Starts after Use, so lines logged while loading are not counted below.
        LogCapture log;
        // Going straight to the store gives the result but leaves the facade's changes pending, so
        // the flush below tries again. These two attempts are why two errors are expected.
        bool written = Prefs::Store()->Write(wanted);
        Prefs::FlushIfDirty();
        // Lifted before the checks, so that reading files and printing results run under normal
        // conditions.
        failure.undo(dir);

        EXPECT_FALSE(written);
        EXPECT_TRUE(Prefs::SavingFails()) << "the player is told";
        EXPECT_NE(Prefs::Store()->LastFailure().find(std::strerror(failure.error)), std::string::npos);
        EXPECT_EQ(ReadText(file), fileBefore);
        EXPECT_EQ(ReadText(bak), bakBefore);
        if (failure.error != EISDIR) {
            EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
        }
        EXPECT_EQ(LinesAtLeast(log, LogLevel::Error), 2);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(log.Contains(std::strerror(failure.error)));

        // The game keeps playing on the values it has, and they reach the disk once it can.
        EXPECT_EQ(Prefs::GetInt("cash"), 900);
        // Save and not FlushIfDirty, which would still be waiting after the failed attempt.
        Prefs::Save();
        EXPECT_FALSE(Prefs::SavingFails());
        EXPECT_EQ(LoadFresh(), wanted);
        // The copy moves on from older to old only now, which shows that the failed attempts had
        // not touched it.
        EXPECT_EQ(MakeFilePrefsStore(bak.string())->Load(), old);
        Prefs::Use(MakeMemoryPrefsStore());
    }
}

TEST_F(PrefsTest, GetIntHasKeyAndDeleting) {
    EXPECT_EQ(Prefs::GetInt("cash"), 0);
    EXPECT_EQ(Prefs::GetInt("cash", 50), 50);
    EXPECT_FALSE(Prefs::HasKey("cash"));

    Prefs::SetInt("cash", 0);
    Prefs::SetInt("unlocklevel", 3);
    EXPECT_TRUE(Prefs::HasKey("cash")) << "a stored zero is still a key";
    // The fallback of 50 applies to a missing key only, not to a stored zero.
    EXPECT_EQ(Prefs::GetInt("cash", 50), 0);

    Prefs::DeleteKey("cash");
    EXPECT_FALSE(Prefs::HasKey("cash"));
    EXPECT_EQ(Prefs::GetInt("cash", 50), 50);
    EXPECT_TRUE(Prefs::HasKey("unlocklevel"));

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("unlocklevel"));
    EXPECT_EQ(Prefs::GetInt("unlocklevel", -1), -1);
}

TEST_F(PrefsTest, FlushIfDirtyWritesOnlyWhenSomethingChanged) {
    struct Case {
        const char* name;
        std::function<void()> change;
        // Expected number of Write calls once the first flush after the change is done.
        int writes;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"new key", [] { Prefs::SetInt("fresh", 1); }, 1},
        {"new value", [] { Prefs::SetInt("cash", 11); }, 1},
        {"same value", [] { Prefs::SetInt("cash", 10); }, 0},
        {"several changes", [] {
             // Three changes before one flush make a single write.
             Prefs::SetInt("cash", 1);
             Prefs::SetInt("cash", 2);
             Prefs::SetInt("b", 3);
         }, 1},
        {"delete present key", [] { Prefs::DeleteKey("cash"); }, 1},
        {"delete absent key", [] { Prefs::DeleteKey("absent"); }, 0},
        {"delete all", [] { Prefs::DeleteAll(); }, 1},
        {"delete all when empty", [] {
             // The flush in the middle does the only write. Deleting everything a second time
             // finds nothing to delete, so the outer flush has no work and the total stays 1.
             Prefs::DeleteAll();
             Prefs::FlushIfDirty();
             Prefs::DeleteAll();
         }, 1},
        {"change and change back", [] {
             // A change is noted when it happens and not by comparing with the last save, so going
             // from 10 to 3 and back still costs one write.
             Prefs::SetInt("cash", 3);
             Prefs::SetInt("cash", 10);
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a saved cash of 10, which is why setting 10 counts as no change.
        StoreRecord record{.stored = {{"cash", 10}}};
        Prefs::Use(std::make_unique<RecordingStore>(record));
        c.change();
        Prefs::FlushIfDirty();
        EXPECT_EQ(record.writes, c.writes);
        Values expected;
        // These are all the keys that the cases above can leave behind; a case with a new key has
        // to add it here.
        for (auto key : {"cash", "fresh", "b"})
            if (Prefs::HasKey(key)) expected[key] = Prefs::GetInt(key);
        EXPECT_EQ(record.stored, expected) << "the store holds what the game sees";
        Prefs::FlushIfDirty();
        Prefs::Save();
        EXPECT_EQ(record.writes, c.writes) << "nothing left to write";
        // Takes the recording store out of use before the record it refers to goes out of scope.
        Prefs::Use(MakeMemoryPrefsStore());
    }
}

TEST_F(PrefsTest, FailedFlushRetriesOnABackoffAndSaveTriesAtOnce) {
    StoreRecord record;
    record.failing = true;
    Prefs::Use(std::make_unique<RecordingStore>(record));
    Prefs::SetInt("cash", 5);
    Prefs::FlushIfDirty();
    EXPECT_EQ(record.writes, 1);
    for (int frame = 0; frame < 10; ++frame) Prefs::FlushIfDirty();
    EXPECT_EQ(record.writes, 1) << "a full disk is not hammered every frame";
    // An explicit Save ignores the wait. It fails too, so the store has now been asked twice.
    Prefs::Save();
    EXPECT_EQ(record.writes, 2);

    record.failing = false;
    int frames = 0;
    // Ends at the third attempt, or at the cap if no retry comes. Nothing sleeps here, so the wait
    // is measured in calls and not in time.
    for (; record.writes == 2 && frames < 10000; ++frames) Prefs::FlushIfDirty();
    // The call that writes is counted too: at most 60 calls are skipped and the 61st tries again.
    EXPECT_LE(frames, 61) << "retried within about a second at 60 fps";
    EXPECT_EQ(record.stored, (Values{{"cash", 5}}));

    // Success resets the backoff: the next change goes out in its own frame.
    Prefs::SetInt("cash", 6);
    Prefs::FlushIfDirty();
    EXPECT_EQ(record.stored, (Values{{"cash", 6}}));
}

TEST_F(PrefsTest, UseFlushesTheOldStoreThenLoadsTheNewOne) {
    StoreRecord first, second{.stored = {{"unlocklevel", 3}}};
    Prefs::Use(std::make_unique<RecordingStore>(first));
    Prefs::SetInt("cash", 5);
    // The pending 5 must go to the first store before the switch, or it would be lost with it.
    Prefs::Use(std::make_unique<RecordingStore>(second));
    EXPECT_EQ(first.stored, (Values{{"cash", 5}}));
    EXPECT_FALSE(Prefs::HasKey("cash"));
    EXPECT_EQ(Prefs::GetInt("unlocklevel"), 3);
    Prefs::FlushIfDirty();
    EXPECT_EQ(second.writes, 0) << "loading is not a change";
}

TEST_F(PrefsTest, DefaultDataDirFollowsXdgAndIsCreated) {
    struct Case {
        const char* name;
        // No value means the variable is removed, which is not the same as being set to empty.
        std::optional<std::string> xdg;
        fs::path expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", (dir / "xdg").string(), dir / "xdg" / "skypatrol"},
        {"unset", std::nullopt, dir / "home" / ".local" / "share" / "skypatrol"},
        {"empty", "", dir / "home" / ".local" / "share" / "skypatrol"},
        {"relative is ignored", "rel/xdg", dir / "home" / ".local" / "share" / "skypatrol"},
    };
    // Copies the text, because the pointer from getenv may no longer be valid after a later
    // setenv.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // Used to set up each case as well as to put the old environment back.
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    const auto savedXdg = saved("XDG_DATA_HOME"), savedHome = saved("HOME");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so finding the folder afterwards proves that the call created it.
        fs::remove_all(dir / "home");
        fs::remove_all(dir / "xdg");
        restore("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(fs::path(engine::DefaultDataDir()), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // The environment belongs to the whole process, so later tests would otherwise look in a
    // deleted folder.
    restore("XDG_DATA_HOME", savedXdg);
    restore("HOME", savedHome);
}

// Reads the 4-byte save numbers the writer reports, waiting up to timeoutMs for the first.
void ReadReports(int fd, std::vector<int>& seqs, std::string& pending, int timeoutMs) {
    // With a timeout of 0 this takes what is already in the pipe and returns; with a longer one it
    // stops as soon as a save number has arrived.
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0) {
        char buffer[4096];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Zero means that every write end is closed, so no more reports can come.
        if (n <= 0) return;
        pending.append(buffer, size_t(n));
        // A read may end inside a number: 10 bytes give two numbers, and the last 2 bytes wait in
        // pending, also across calls.
        for (; pending.size() >= sizeof(int); pending.erase(0, sizeof(int))) {
            int seq;
            // Copied out because the bytes in the string need not be aligned for an int.
            std::memcpy(&seq, pending.data(), sizeof seq);
            seqs.push_back(seq);
        }
        if (timeoutMs > 0 && !seqs.empty()) return;
    }
}

TEST_F(PrefsTest, SaveSurvivesTheGameBeingKilledAtAnyMoment) {
    // A fixed seed repeats the same delays on every run, though where a kill lands still depends
    // on the machine.
    std::mt19937 rng(20240611);
    // Up to 8 ms after the first report, so that kills fall at different points of the writer's
    // work.
    std::uniform_int_distribution<int> killAfterUs(0, 8000);
    // The last-good copy is loaded from here, so a bad one would be set aside in this folder and
    // leave the writer's folder as the kill left it.
    const fs::path check = dir / "check";
    fs::create_directory(check);
    // Kept through all rounds: the writer picks up the number it finds here, so each round also
    // tests recovery from the last kill.
    const fs::path folder = dir / "save";
    fs::create_directory(folder);
    const fs::path saveFile = folder / "prefs.json", bakFile = folder / "prefs.json.bak";
    int totalSaves = 0;

    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        // Close-on-exec keeps the pipe's own descriptors out of the writer. The duplicate made as
        // its stdout does not inherit that flag and stays open.
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // After fork the child only redirects stdout and starts the writer. If that fails, _exit
        // leaves without running the test program's cleanup a second time.
        if (child == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::execl(SKY_PREFS_CRASH_WRITER, SKY_PREFS_CRASH_WRITER, folder.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        std::vector<int> seqs;
        std::string pending;
        // The parent has closed its own write end, so a writer that dies early ends this wait at
        // once and not after 10 seconds.
        ReadReports(pipeFds[0], seqs, pending, 10000);  // the writer is running and saving
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Reports sent before the kill are still in the pipe. Reading them after waitpid makes the
        // list final, because the writer can add nothing more.
        ReadReports(pipeFds[0], seqs, pending, 0);
        ::close(pipeFds[0]);
        ASSERT_FALSE(seqs.empty()) << "the writer never finished a save (status " << status << ")";
        // A writer that could not start (127) or failed to save (1) exits by itself, and then the
        // round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (status " << status << ")";
        totalSaves += int(seqs.size());

        // Every save reported done is on disk; one more may have landed before the kill.
        LogCapture log;
        const Values loaded = MakeFilePrefsStore(saveFile.string())->Load();
        EXPECT_EQ(LinesAtLeast(log, LogLevel::Warning), 0) << "the save itself must never be damaged";
        ASSERT_TRUE(loaded.contains("seq"));
        const int seq = loaded.at("seq");
        // If 41 was the last number reported, the disk holds 41, or 42 when the kill came after
        // that save was in place but before its report.
        EXPECT_TRUE(seq == seqs.back() || seq == seqs.back() + 1) << seq << " after " << seqs.back();
        // Rebuilds the whole expected save from its number, so a mix of two saves shows: number 5
        // has 38 values, number 6 only 4.
        EXPECT_EQ(loaded, CrashWriterSave(seq));

        // The first save has no earlier one to keep, so an early kill may leave no copy.
        if (fs::exists(bakFile)) {
            fs::copy_file(bakFile, check / "prefs.json", fs::copy_options::overwrite_existing);
            const Values copy = MakeFilePrefsStore((check / "prefs.json").string())->Load();
            EXPECT_EQ(LinesAtLeast(log, LogLevel::Warning), 0) << "the last-good copy must be complete";
            ASSERT_TRUE(copy.contains("seq"));
            EXPECT_LE(copy.at("seq"), seq) << "a kill between the two renames leaves both the same";
            EXPECT_EQ(copy, CrashWriterSave(copy.at("seq")));
        }
        EXPECT_TRUE(SetAsideFiles(folder, "prefs.json").empty());
        // Later rounds go on in the same folder, so one damaged save would only repeat the same
        // errors.
        if (HasFailure()) break;
    }
    std::cout << "[   info   ] " << totalSaves << " saves across the killed runs\n";
}

}  // namespace
