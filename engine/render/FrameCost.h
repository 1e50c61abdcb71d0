// FrameCost: what the last frame asked of the rasterizer, as the renderer sent it: draw calls,
// quads, and the pixels they colored (blended ones apart), against the output's own pixels, so
// overdraw reads as screens filled. A frame left undrawn because it matched the one on screen
// costs nothing. Header only.
#pragma once

namespace engine {

struct FrameCost {
    int drawCalls = 0;
    int quads = 0;
    // Colored by quads and by copies of a kept backdrop; a clear is counted apart.
    double pixelsFilled = 0.0;
    double pixelsBlended = 0.0;
    double pixelsCleared = 0.0;
    double outputPixels = 0.0;
    // The backdrop came from the copy kept of an earlier frame.
    bool backdropKept = false;

    double screensFilled() const { return outputPixels > 0.0 ? pixelsFilled / outputPixels : 0.0; }
};

} // namespace engine
