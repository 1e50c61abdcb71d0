// Layer: a node covering the full design size (anchor (0,0)); the base of game screens.
// LayerColor: a layer filled with one color (its alpha is the layer's opacity). Its color and
// opacity are its fill and do not cascade to its children unless turned on.
// Depends on Node and render/Renderer.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string_view getKind() const override { return "Layer"; }

protected:
    Layer() = default;
};

class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    std::string_view getKind() const override { return "LayerColor"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, Color4B displayed) override;

protected:
    LayerColor() = default;
    bool initWithColor(Color4B color, float width, float height);
};

} // namespace engine
