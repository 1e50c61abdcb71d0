/*
 * Creates nodes sized to the design area or to a given size, and paints the colored kind as a
 * rectangle behind its contents. The design size is read from the Director once, at creation, so a
 * layer does not follow later changes.
 */
#include "engine/scene/Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    return finishCreate(layer, layer->init());
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return Node::init();
}

LayerColor* LayerColor::create(Color4B color) {
    const Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = new LayerColor();
    return finishCreate(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    // Must come after Layer::init(), which sets the full design size.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    // The fill is split into node color and opacity; draw() gets them back combined in its
    // displayed argument.
    setOpacity(color.a);
    // The fill is the panel's own look: what sits on it keeps its own color and opacity.
    setCascadeColorEnabled(false);
    setCascadeOpacityEnabled(false);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, Color4B displayed) {
    if (displayed.a == 0) {
        return;
    }
    // The rectangle spans (0, 0) to the content size in the layer's own space and is mapped to
    // world space before filling.
    renderer.fillRect(nodeToWorld.applyToRect(Rect(Vec2(), contentSize_)), displayed);
}

} // namespace engine
