// NullKit: a kit without services. It logs each request like every kit and answers nothing; no
// video is ever ready. The bridge uses it until a real kit is installed. Depends on Kit.
#pragma once

#include "services/kit/Kit.h"

namespace kit {

class NullKit final : public Kit {
public:
    NullKit() = default;
};

} // namespace kit
