// The colour-blind assist: with its switch on (DataManager's symbolsOn, set in Settings), every
// colour the player must tell apart also shows the shape of that colour, a ring for colour 1, a
// plus for 2, a cross for 3 and a triangle for 4: on the colour buttons, on the platforms and
// on a badge the character wears in its colour. With the switch off nothing is added, so the game
// looks and plays exactly as without the assist. The symbols only add nodes; no rule reads them.
// Depends on the engine scene graph and DataManager.
#pragma once

#include "engine/base/Vec2.h"

#include <string>

namespace engine {
class Node;
}

enum class SymbolSize { Large, Small };

// Whether the assist is on, as the last load of the saved data or the switch left it.
bool colorSymbolsShown();

// The picture of the symbol of a colour index; like paletteColor, any index but 1..3 is 4's.
std::string colorSymbolPicture(int colorIndex, SymbolSize size);

// With the assist on, gives `parent` a child "symbol" showing the colour's symbol, centred on
// `position` in the parent's space, above the parent's other children. Off, does nothing.
void addColorSymbol(engine::Node* parent, int colorIndex, SymbolSize size, engine::Vec2 position);

// With the assist on, gives the character a child "badge": a disc in the colour carrying the
// colour's small symbol, at `position` in the character's space. Off, does nothing.
void addColorBadge(engine::Node* player, int colorIndex, engine::Vec2 position);

// Shows the colour on the character's badge, if it wears one.
void showColorBadge(engine::Node* player, int colorIndex);
