// Sprite: a picture from the asset folder drawn as a textured quad; anchor (0.5, 0.5), content
// size = picture size. Pictures come from the Director's view's Renderer (cached per file there;
// a missing file gives the renderer's magenta placeholder). Without a view a sprite has no picture
// and no size. Depends on render/Renderer.
#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create(const std::string& file);
    // A sprite over a picture already loaded; `name` is what dumps show as its file.
    static Sprite* createWithTexture(std::shared_ptr<Texture> texture, const std::string& name);
    std::string_view getKind() const override { return "Sprite"; }

    // Changes the picture; the content size follows.
    void setTexture(const std::string& file);
    void setTexture(std::shared_ptr<Texture> texture, const std::string& name);
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    const std::string& getFileName() const { return fileName_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, Color4B displayed) override;
    void writeDumpFields(JsonWriter& json) const override;

protected:
    Sprite() = default;
    bool initWithFile(const std::string& file);

private:
    std::shared_ptr<Texture> texture_;
    std::string fileName_;
};

} // namespace engine
