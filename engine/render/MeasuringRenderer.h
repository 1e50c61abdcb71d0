// MeasuringRenderer: a renderer that draws nothing and knows only the sizes of pictures, for
// re-playing recorded runs where no one looks: sprites get the sizes that decide where they
// touch, without a window, a GPU or a software frame. Each picture is decoded once, for its
// size, and then kept as a size alone; text has no size (labels decide nothing in a run).
// A missing picture logs one line and gets the placeholder's size, as the drawing renderer does.
// One thread at a time. Depends on SDL2_image.
#pragma once

#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class MeasuringRenderer final : public Renderer {
public:
    // The side of the stand-in for a picture that cannot be read, as drawn elsewhere.
    static constexpr float kPlaceholderSide = 64.0f;

    std::shared_ptr<Texture> loadTexture(const std::string& file) override;
    std::shared_ptr<Texture> renderText(const TextStyle& style, const std::string& utf8) override;
    void drawTexture(const Texture&, const Vec2 (&)[4], Color4B) override {}
    void fillRect(const Rect&, Color4B) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> sizes_;
};

} // namespace engine
