// Scene: the root of a scene graph that the Director runs. Its content size is the design size.
// Depends on Node.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class TransitionFade;

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    std::string_view getKind() const override { return "Scene"; }
    // The fade a scene change passes through is a scene too; it answers with itself.
    virtual TransitionFade* asTransition() { return nullptr; }

protected:
    Scene() = default;
};

} // namespace engine
