/*
 * Walks a scene graph depth first and writes each node as one JSON object with its children nested
 * inside. One JsonWriter is passed down the recursion, so each object and array must be closed in
 * the reverse order of opening.
 */
#include "engine/scene/SceneDump.h"

#include "engine/base/JsonWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/TransitionFade.h"

namespace engine {

namespace {

void writeNode(JsonWriter& json, const Node& node) {
    json.beginObject();
    json.field("kind", node.getKind());
    json.field("name", node.getName());
    json.field("tag", node.getTag());
    json.field("z", node.getLocalZOrder());
    // This is where the anchor sits in the world, so it need not be a corner of the box written
    // next.
    const Vec2 position = node.getWorldPosition();
    json.key("position");
    json.beginArray();
    json.value(static_cast<double>(position.x));
    json.value(static_cast<double>(position.y));
    json.endArray();
    const Rect box = node.getWorldBoundingBox();
    json.key("bbox");
    json.beginArray();
    json.value(static_cast<double>(box.origin.x));
    json.value(static_cast<double>(box.origin.y));
    json.value(static_cast<double>(box.size.width));
    json.value(static_cast<double>(box.size.height));
    json.endArray();
    json.key("scale");
    json.beginArray();
    json.value(static_cast<double>(node.getScaleX()));
    json.value(static_cast<double>(node.getScaleY()));
    json.endArray();
    json.field("rotation", static_cast<double>(node.getRotation()));
    json.field("opacity", static_cast<int>(node.getOpacity()));
    json.field("displayedOpacity", static_cast<int>(node.getDisplayedOpacity()));
    const Color3B color = node.getColor();
    json.key("color");
    json.beginArray();
    json.value(static_cast<int>(color.r));
    json.value(static_cast<int>(color.g));
    json.value(static_cast<int>(color.b));
    json.endArray();
    json.field("visible", node.isVisible());
    // Called while the node's object is still open, so a subclass's fields land beside the common
    // ones.
    node.writeDumpFields(json);
    json.field("actions", node.getNumberOfRunningActions());
    json.key("children");
    json.beginArray();
    // A transition holds its scenes in members, not in its child list, so the loop below would
    // miss them. The outgoing scene is null once the fade has finished; the incoming one is
    // required at creation and needs no check.
    if (const auto* transition = dynamic_cast<const TransitionFade*>(&node)) {
        if (transition->getOutScene() != nullptr) {
            writeNode(json, *transition->getOutScene());
        }
        writeNode(json, *transition->getInScene());
    }
    for (const auto& child : node.getChildren()) {
        writeNode(json, *child);
    }
    json.endArray();
    json.endObject();
}

} // namespace

std::string SceneDump::toJson(const Node* root) {
    if (root == nullptr) {
        return "null";
    }
    JsonWriter json;
    writeNode(json, *root);
    return json.str();
}

} // namespace engine
