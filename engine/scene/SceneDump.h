// SceneDump: the running scene graph as JSON, for scenario tests and reviewers. Every node gives
// "kind", "name", "tag", "z", "position" [x,y] (world), "bbox" [x,y,w,h] (world), "scale" [sx,sy],
// "rotation", "opacity", "displayedOpacity", "color" [r,g,b], "visible", "actions" (running
// count), "children" (draw order), and "file" (pictures) or "text" (labels). A transition lists
// its outgoing and incoming scenes as its children. Keep these names stable.
// Depends on Node and JsonWriter.
#pragma once

#include <string>

namespace engine {

class Node;

class SceneDump {
public:
    // "null" when there is no scene.
    static std::string toJson(const Node* root);
};

} // namespace engine
