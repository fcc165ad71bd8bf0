#pragma once
// Steps every running move of one world, once per frame in Update. Created on demand on a
// hidden object that survives scene loads; game code talks to Tween, not to this.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "kit/tween/ease.h"
#include "kit/tween/tween.h"

namespace kit {

class TweenRunner : public engine::Component {
public:
    struct Move {
        int id = 0;
        engine::Handle<engine::GameObject> object;
        TweenCoordinate what = TweenCoordinate::LocalX;
        engine::Vec3 from, to;
        float seconds = 0;
        double elapsed = 0;
        long long startFrame = 0;  // the frame of the call; counting starts after it
        EaseFn ease = nullptr;
        engine::Handle<engine::GameObject> callbackTarget;
        std::string callbackOp;
    };

    TweenRunner() {  // room for a screen's worth of moves: starting one allocates nothing
        moves_.reserve(32);
        landed_.reserve(32);
    }

    // The runner of obj's world, made if there is none yet.
    static TweenRunner& For(engine::World& world);
    static TweenRunner* Find(engine::World& world);

    int Add(Move move);  // replaces overlapping moves of the same object
    int Cancel(const engine::GameObject* obj);
    bool Cancel(int id);
    bool IsMoving(const engine::GameObject* obj) const;
    int Count() const { return int(moves_.size()); }

    void Update() override;

private:
    static void Apply(const Move& m, engine::Vec3 value);
    std::vector<Move> moves_;
    std::vector<Move> landed_;
};

}  // namespace kit
