// SkinCatalog: the 39 skins of the gallery, in gallery order (skin 0 is worn from the start).
// Skins 11, 13, 17, 23, 29, 31 and 37 form the set of seven orbs that the collection
// achievement asks for, carrying one to seven stars. No dependencies.
#pragma once

#include "SkinDesign.h"

#include <array>

namespace assetgen {

inline constexpr int kSkinCount = 39;

const std::array<SkinDesign, kSkinCount>& skinCatalog();

} // namespace assetgen
