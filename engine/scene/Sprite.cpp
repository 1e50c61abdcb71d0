/*
 * Keeps a shared texture, its name and a content size that follows it, and draws them as one quad.
 * Both ways of creating a sprite end in the two-argument setTexture, so the three change together.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

namespace engine {

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithFile(file));
}

Sprite* Sprite::createWithTexture(std::shared_ptr<Texture> texture, const std::string& name) {
    auto* sprite = new Sprite();
    const bool ok = sprite->init();
    if (ok) {
        sprite->setTexture(std::move(texture), name);
    }
    return finishCreate(sprite, ok);
}

bool Sprite::initWithFile(const std::string& file) {
    if (!Node::init()) {
        return false;
    }
    anchorPoint_ = Vec2(0.5f, 0.5f);
    setTexture(file);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    View* view = Director::getInstance()->getView();
    if (view == nullptr) {
        Log::error("scene", "no view to load the picture " + file + " from");
        // Keeps the requested name, so dumps still show which picture was wanted, while the size
        // drops to zero.
        setTexture(nullptr, file);
        return;
    }
    setTexture(view->getRenderer().loadTexture(file), file);
}

void Sprite::setTexture(std::shared_ptr<Texture> texture, const std::string& name) {
    texture_ = std::move(texture);
    fileName_ = name;
    // Replaces any size set earlier by hand.
    setContentSize(texture_ ? texture_->getSize() : Size());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, Color4B displayed) {
    if (!texture_ || displayed.a == 0) {
        return;
    }
    // The quad spans the content size, so changing that size stretches the picture. Corners run
    // counterclockwise from the node's origin, and each is transformed separately so rotation and
    // uneven scale carry through.
    const float w = contentSize_.width;
    const float h = contentSize_.height;
    const Vec2 corners[4] = {nodeToWorld.apply({0.0f, 0.0f}), nodeToWorld.apply({w, 0.0f}),
                             nodeToWorld.apply({w, h}), nodeToWorld.apply({0.0f, h})};
    renderer.drawTexture(*texture_, corners, displayed);
}

void Sprite::writeDumpFields(JsonWriter& json) const {
    json.field("file", fileName_);
}

} // namespace engine
