/*
 * Runs the base class's selection first, then calls the press-down callback with the item itself,
 * but only while the item is enabled and a callback is set.
 */
#include "gameplay/eMenuItemImage.h"

eMenuItemImage* eMenuItemImage::create(const std::string& normalFile,
                                       const std::string& pressedFile) {
    auto* item = new eMenuItemImage();
    return engine::finishCreate(item,
                                item->initWithFiles(normalFile, pressedFile, pressedFile, {}));
}

void eMenuItemImage::selected() {
    engine::MenuItemImage::selected();
    if (isEnabled() && onDown_) {
        onDown_(this);
    }
}

void eMenuItemImage::unselected() {
    engine::MenuItemImage::unselected();
}
