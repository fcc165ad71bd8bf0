#pragma once
// Game clock. The world writes these once per frame; game code reads them (and sets timeScale).

namespace engine {

struct Time {
    static inline float deltaTime = 0;          // scaled seconds of this frame (fixed step inside FixedUpdate)
    static inline float unscaledDeltaTime = 0;  // real seconds of this frame
    static inline float timeScale = 1;          // 0 freezes scaled time
    static inline float fixedDeltaTime = 0.02f; // physics step, in scaled seconds
    static inline float maximumDeltaTime = 0.1f; // a long frame catches up at most this much scaled time
    static inline double time = 0;              // scaled seconds since start
    static inline double unscaledTime = 0;      // real seconds since start (of frames)
    static inline double realtimeSinceStartup = 0;
    static inline long long frameCount = 0;
    static inline bool inFixedStep = false;
};

}  // namespace engine
