// DumpBoxes: what the scenario tests read from a scene dump about where things are: a node's box
// in design points, whether two boxes overlap, the buttons a player can see and the nodes of a
// name. Test support.
#pragma once

#include "support/Json.h"

#include <algorithm>
#include <string>
#include <vector>

namespace scenario {

struct Box {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

inline Box boxOf(const Json& node) {
    const Json& b = node["bbox"];
    return {b[0].number, b[1].number, b[0].number + b[2].number, b[1].number + b[3].number};
}

inline bool overlap(const Box& a, const Box& b) {
    return std::min(a.x1, b.x1) > std::max(a.x0, b.x0) &&
           std::min(a.y1, b.y1) > std::max(a.y0, b.y0);
}

inline bool isButton(const Json& node) {
    const std::string& kind = node["kind"].str();
    return kind == "MenuItem" || kind == "MenuItemImage" || kind == "MenuItemLabel" ||
           kind == "eMenuItemImage";
}

// The buttons a player can see (every ancestor visible too), the kit's own left out.
inline void visibleButtons(const Json& node, std::vector<const Json*>& out) {
    if (!node["visible"].boolean || node["kind"].str() == "KitOverlay") {
        return;
    }
    if (isButton(node)) {
        out.push_back(&node);
    }
    for (const Json& child : node["children"].items) {
        visibleButtons(child, out);
    }
}

// The first node of the name, depth first.
inline const Json* named(const Json& node, const std::string& name) {
    if (node["name"].str() == name) {
        return &node;
    }
    for (const Json& child : node["children"].items) {
        if (const Json* found = named(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace scenario
