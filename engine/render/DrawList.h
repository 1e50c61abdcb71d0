// DrawList: the quads of one frame in drawing order, gathered into runs that one SDL call draws:
// quads of one texture, one blending and one clip that follow each other. A backdrop (a quad over
// the whole design area) is a run of its own, and so is a run that carries a quad into the bands
// beside the design area. Two lists that hold the same runs of the same quads for the same output
// draw the same pixels, which is how the renderer knows a frame is unchanged and a backdrop can be
// reused. Textures are told apart by serial, never by address. Depends on SDL2 (SDL_Vertex).
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/render/QuadGeometry.h"
#include "engine/render/ShowAllViewport.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class RunKind : std::uint8_t {
    Plain,
    Backdrop, // one quad over the whole design area
    Bands     // the backdrop before it, drawn into the bands
};

struct DrawRun {
    std::uint64_t texture = 0; // the texture's serial; 0 for plain fills
    SDL_Texture* sdl = nullptr;
    bool blend = true;
    RunKind kind = RunKind::Plain;
    PixelRect clip;
    // The texture's opaque middle in texture coordinates (empty: none); follows from the texture.
    PixelBounds opaqueUv;
    int first = 0; // quads
    int count = 0;

    bool drawsLike(const DrawRun& o) const {
        return texture == o.texture && blend == o.blend && kind == o.kind && clip == o.clip;
    }
};

class DrawList {
public:
    void begin(Size output, Color4B clear);
    // Adds a quad: to the last run when that is plain and draws like `run`, else as a new run.
    void add(const DrawRun& run, const SDL_Vertex (&quad)[4]);

    // The last quad added, alone in its run, covers the whole design area.
    void markLastAsBackdrop();

    const std::vector<DrawRun>& runs() const { return runs_; }
    const SDL_Vertex* quad(int index) const {
        return &vertices_[static_cast<std::size_t>(index) * 4];
    }
    int quadCount() const { return static_cast<int>(vertices_.size() / 4); }
    Size output() const { return output_; }
    Color4B clear() const { return clear_; }

    // How many runs at the start are backdrops and their bands.
    std::size_t backdropRuns() const;
    // True when both lists have the same output and clear, and the same first `runs` runs.
    bool sameStart(const DrawList& other, std::size_t runs) const;
    bool operator==(const DrawList& other) const;
    // Becomes the first `runs` runs of `from`.
    void copyStart(const DrawList& from, std::size_t runs);

private:
    Size output_;
    Color4B clear_;
    std::vector<DrawRun> runs_;
    std::vector<SDL_Vertex> vertices_;
};

} // namespace engine
