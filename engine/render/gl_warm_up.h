#pragma once
// A GL driver builds what a draw state needs the first time it is used: llvmpipe compiles a
// shader variant with LLVM, tens of thousands of allocations and milliseconds, inside whatever
// frame first shows a flame. So the first frame drawn a new way (another render scale, sun
// shadows switched on) first draws one of each pass and state the frames use, through the
// backend's own draw functions and so into the very targets they draw to; then the frame
// starts again on a clean window.
#include "engine/render/render_frame.h"

namespace engine {

class GlRenderBackend;

class GlWarmUp {
public:
    // Whether the frame about to draw `scene` (into the world's own target if `targeted`) is the
    // first of its kind. Nothing is due without a camera: there is no view to draw through.
    bool Due(const SceneFrame& scene, bool targeted) const;
    // Draws the warm-up frame for `scene`'s kind; the caller begins its frame again after.
    void Run(GlRenderBackend& backend, const SceneFrame& scene, bool targeted);

private:
    static int Kind(const SceneFrame& scene, bool targeted);
    unsigned warmed_ = 0;  // one bit per kind already drawn
    SceneFrame scene_;
    UiFrame ui_;
};

}  // namespace engine
