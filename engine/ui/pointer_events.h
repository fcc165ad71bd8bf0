#pragma once
// Press and release bindings for hold-style buttons (hold to fly, hold to boost). The release
// always follows a press, wherever the pointer ends up, and also comes when the object goes
// inactive mid-press, so a hold can never stick.
#include <functional>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/pointer_receiver.h"

namespace engine {

class PointerEvents : public PointerReceiver {
public:
    std::vector<Binding> onPointerDown;
    std::vector<Binding> onPointerUp;

    bool IsHeld() const { return held_; }
    void AddDownListener(std::function<void()> l) { downListeners_.push_back(std::move(l)); }
    void AddUpListener(std::function<void()> l) { upListeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { downListeners_.clear(); upListeners_.clear(); }

    void OnPointerDown(const PointerData&) override;
    void OnPointerUp(const PointerData&) override { Release(); }
    void OnDisable() override { Release(); }
    // The copies a press runs are made with the scene, so even a first press copies in place.
    void OnLoaded() override;

private:
    // Copies, as a call may rewire the events: kept between presses, so a press allocates nothing.
    struct Copies {
        std::vector<Binding> bindings;
        std::vector<std::function<void()>> listeners;
    };
    void Release();
    void Fire(const std::vector<Binding>& bindings, const std::vector<std::function<void()>>& listeners, Copies& kept);
    std::vector<std::function<void()>> downListeners_, upListeners_;
    Copies downCopies_, upCopies_;
    bool held_ = false;
    bool firing_ = false;
};

}  // namespace engine
