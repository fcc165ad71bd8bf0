#pragma once
// One notification of the advertising service that listeners subscribe to.
//
//   int id = AdsService::Events().rewardedVideoLoaded.Add([this](const std::string& unit) { ... });
//   AdsService::Events().rewardedVideoLoaded.Remove(id);
//
// Handlers added or removed while the notification is being raised take effect at once: a
// handler removed by an earlier one is not called.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

template <class... Args>
class AdsEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    // Returns the subscription's id (> 0).
    int Add(Handler handler) {
        handlers_.push_back({nextId_, std::make_shared<Handler>(std::move(handler))});
        return nextId_++;
    }
    // False if there is no such subscription.
    bool Remove(int id) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == handlers_.end()) return false;
        handlers_.erase(it);
        return true;
    }
    int SubscriberCount() const { return int(handlers_.size()); }
    void Clear() { handlers_.clear(); }

    void Raise(const Args&... args) const {
        std::vector<Entry> now = handlers_;
        for (const Entry& e : now)
            if (Subscribed(e.id)) (*e.handler)(args...);
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> handler;
    };
    bool Subscribed(int id) const {
        return std::any_of(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
    }
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

// Subscriptions taken together, so a listener can drop exactly what it added.
//   void OnEnable() override { subs_.Add(events.rewardedVideoShown, [this](auto& unit) { ... }); }
//   void OnDisable() override { subs_.Clear(); }
class AdsSubscriptions {
public:
    AdsSubscriptions() = default;
    AdsSubscriptions(const AdsSubscriptions&) = delete;
    AdsSubscriptions& operator=(const AdsSubscriptions&) = delete;
    ~AdsSubscriptions() { Clear(); }

    template <class... Args, class F>
    void Add(AdsEvent<Args...>& event, F&& handler) {
        int id = event.Add(std::forward<F>(handler));
        removers_.push_back([&event, id] { event.Remove(id); });
    }
    void Clear() {
        for (auto& remove : removers_) remove();
        removers_.clear();
    }
    int Count() const { return int(removers_.size()); }

private:
    std::vector<std::function<void()>> removers_;
};

}  // namespace kit
