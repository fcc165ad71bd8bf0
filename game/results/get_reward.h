#pragma once
// The reward slider's payout notification: no arguments, no result. Subscribers are added and
// removed by id; one added or removed while it is being announced takes effect at once.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace game {

using GetReward = std::function<void()>;

class GetRewardEvent {
public:
    // Returns the subscription's id (> 0).
    int Add(GetReward handler) {
        entries_.push_back({nextId_, std::make_shared<GetReward>(std::move(handler))});
        return nextId_++;
    }
    // False if there is no such subscription.
    bool Remove(int id) { return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0; }
    int SubscriberCount() const { return int(entries_.size()); }
    void Clear() { entries_.clear(); }

    // Calls every subscriber; with none it does nothing.
    void Announce() const {
        const std::vector<Entry> now = entries_;
        for (const Entry& e : now)
            if (Subscribed(e.id) && *e.handler) (*e.handler)();
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<GetReward> handler;
    };
    bool Subscribed(int id) const {
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace game
