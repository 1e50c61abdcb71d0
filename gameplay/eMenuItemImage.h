// eMenuItemImage: an image button that acts the moment it is pressed down. The engine's menu
// selects an item when a touch begins on it or slides onto it (and when a bound key goes down);
// this item then fires its press-down action, so a color button changes the color without waiting
// for the release. Releasing fires nothing more.
#pragma once

#include "engine/scene/MenuItemImage.h"

#include <functional>
#include <string>

class eMenuItemImage : public engine::MenuItemImage {
public:
    using DownCallback = std::function<void(eMenuItemImage* sender)>;

    // The pressed picture also serves as the disabled one; null if the pictures cannot be loaded.
    static eMenuItemImage* create(const std::string& normalFile, const std::string& pressedFile);
    std::string_view getKind() const override { return "eMenuItemImage"; }

    void setOnDownCallback(DownCallback callback) { onDown_ = std::move(callback); }

    void selected() override;
    void unselected() override;

private:
    eMenuItemImage() = default;

    DownCallback onDown_;
};
