// A pass drawn over the 3D view (and over the developer view's lines), in the order the
// passes were added to the renderer with Renderer::addOverlay: the UI canvas, for one.
// A pass draws with the GL context current and the default framebuffer bound, viewport set
// to the whole drawable; it leaves depth testing off and blending as it found it.
// Depends on nothing (an interface; the passes bring OpenGL).
#pragma once

namespace runtime {

class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    // Drawn once a frame after the 3D view; the sizes are the window's drawable in pixels.
    virtual void drawOverlay(int drawableWidth, int drawableHeight) = 0;
};

}  // namespace runtime
