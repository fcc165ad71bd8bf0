#pragma once
// Tells the player, on top of everything, while their progress is not being saved (a full
// disk, a read-only folder), and takes the notice away once a save works again.
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {

class SaveNotice : public System {
public:
    void OnFrameStart() override;

    // "Progress is not being saved (REASON)..." for the store's last failure.
    static std::string Message();

private:
    Handle<GameObject> notice_;
};

}  // namespace engine
