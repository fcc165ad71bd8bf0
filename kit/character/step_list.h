#pragma once
// Extra steps a game hangs on a kit component without editing it: an ordered list of calls the
// component runs at a fixed point of its own update. A step added with an owner drops out once
// that owner is destroyed, so a game component never leaves a dangling step behind.
//
//   controller->motorSteps.Add([this](kit::ThirdPersonController& c) { ... }, this);
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace kit {

template <class... Args>
class StepList {
public:
    using Step = std::function<void(Args...)>;

    // Returns an id for Remove. Steps run in the order they were added.
    int Add(Step step, const engine::Component* owner = nullptr) {
        auto e = std::make_shared<Entry>();
        e->id = nextId_++;
        e->step = std::move(step);
        if (owner) {
            e->owned = true;
            e->owner = owner->LifetimeToken();
        }
        entries_.push_back(std::move(e));
        return entries_.back()->id;
    }
    void Remove(int id) {
        for (auto& e : entries_)
            if (e && e->id == id) e->removed = true;
        Sweep();
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        Sweep();
    }
    // A step added while the list runs first runs on the next call.
    void Run(Args... args) {
        ++running_;
        const size_t n = entries_.size();
        for (size_t i = 0; i < n && i < entries_.size(); ++i) {
            std::shared_ptr<Entry> e = entries_[i];  // the step may add or remove others
            if (e->removed || !Alive(*e)) {
                e->removed = true;
                continue;
            }
            if (e->step) e->step(args...);
        }
        --running_;
        Sweep();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : entries_) n += (!e->removed && Alive(*e)) ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        int id = 0;
        Step step;
        bool owned = false;
        bool removed = false;
        std::weak_ptr<engine::Lifetime> owner;
    };
    static bool Alive(const Entry& e) {
        if (!e.owned) return true;
        auto l = e.owner.lock();
        return l && l->alive;
    }
    void Sweep() {
        if (running_) return;
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
    }
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
    int running_ = 0;
};

}  // namespace kit
