/*
 * Lets a test assert call order across several objects, since probes that share a journal append
 * to one list. The per-frame calls only raise counters, which keeps the journal short.
 */
#pragma once
// A component that writes every lifecycle call it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    void Clear() { lines.clear(); }
};

class Probe : public engine::Component {
public:
    static inline Journal* defaultJournal = nullptr;  // for probes built from scene files
    // Copied at construction, so a later change of the default does not reach existing probes. The
    // journal is not owned and must outlive the probe, whose OnDestroy still writes to it.
    Journal* journal = defaultJournal;
    std::string label;
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { ++lateUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() { Note("Ping"); }
    void PingInt(int v) { Note("PingInt " + std::to_string(v)); }
    void PingString(std::string v) { Note("PingString " + v); }

private:
    void Note(const std::string& what) {
        // With an empty label, an object named "Door" writes "Door.Awake".
        if (journal) journal->Add((label.empty() ? gameObject().name : label) + "." + what);
    }
};

}  // namespace test
