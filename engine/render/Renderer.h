// Renderer: what the scene graph needs to draw itself. The SDL implementation lives in this folder;
// tests may supply their own. All coordinates are design points (y up, origin bottom-left); the
// renderer maps them to the window with the show-all policy.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"
#include "engine/render/TextStyle.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;

    // A picture from the asset folder, loaded once per file name. A missing or unreadable file logs
    // one error line naming it and yields a visible magenta placeholder; never null.
    virtual std::shared_ptr<Texture> loadTexture(const std::string& file) = 0;
    // The file has changed on disk (a page brings a picture after the start, in place of a
    // transparent stand-in of its size): textures already loaded from it show the new pixels.
    virtual void reloadTexture(const std::string& file) { (void)file; }

    // The text rasterised in white (labels tint it); null for empty text. A missing font logs one
    // error line and yields a placeholder.
    virtual std::shared_ptr<Texture> renderText(const TextStyle& style,
                                                const std::string& utf8) = 0;

    // Draws the whole texture onto the quad whose corners are given in the order bottom-left,
    // bottom-right, top-right, top-left, multiplied by color (tint and opacity).
    virtual void drawTexture(const Texture& texture, const Vec2 (&corners)[4], Color4B color) = 0;

    // Fills an axis-aligned rectangle (fades, placeholders).
    virtual void fillRect(const Rect& rect, Color4B color) = 0;

    // Clipping rectangles nest: each one is intersected with the one around it.
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;
};

} // namespace engine
