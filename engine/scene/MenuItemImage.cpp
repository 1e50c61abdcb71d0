/*
 * Builds a button from three child sprites and shows the one that matches the item's state. The
 * setters and the initial load go through replaceImage, and each change of state or picture ends
 * in showImageForState, which reads the enabled and pressed flags kept by MenuItem. The selected_
 * member here is a picture; the pressed flag of the same name is private to MenuItem and is read
 * through isSelected().
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/base/JsonWriter.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, MenuCallback callback) {
    auto* item = new MenuItemImage();
    return finishCreate(
        item, item->initWithFiles(normalFile, selectedFile, disabledFile, std::move(callback)));
}

// The empty braces become an empty disabled file name, so initWithFiles falls back to the normal
// picture.
MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     MenuCallback callback) {
    return create(normalFile, selectedFile, {}, std::move(callback));
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, MenuCallback callback) {
    if (!initWithCallback(std::move(callback))) {
        return false;
    }
    normal_ = replaceImage(nullptr, normalFile);
    if (!normal_) {
        return false;
    }
    // An empty name gets a second sprite of the normal file, not a shared one, because each state
    // shows and hides its own child.
    selected_ = replaceImage(nullptr, selectedFile.empty() ? normalFile : selectedFile);
    disabled_ = replaceImage(nullptr, disabledFile.empty() ? normalFile : disabledFile);
    if (!selected_ || !disabled_) {
        return false;
    }
    showImageForState();
    return true;
}

// Returns the sprite the caller must store. When the new file gives no sprite, the old one comes
// back still attached, so a failed setter leaves the button as it was; during init old is null,
// and the null result makes creation fail.
RefPtr<Sprite> MenuItemImage::replaceImage(RefPtr<Sprite> old, const std::string& file) {
    RefPtr<Sprite> image(Sprite::create(file));
    if (!image) {
        return old;
    }
    if (old) {
        removeChild(old.get(), true);
    }
    // The pictures sit at the item's corner and fill it.
    image->setAnchorPoint(Vec2());
    image->setPosition(Vec2());
    addChild(image.get());
    return image;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    normal_ = replaceImage(normal_, file);
    showImageForState();
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    selected_ = replaceImage(selected_, file);
    showImageForState();
}

void MenuItemImage::setDisabledImage(const std::string& file) {
    disabled_ = replaceImage(disabled_, file);
    showImageForState();
}

void MenuItemImage::showImageForState() {
    // The size follows the normal picture in each state, so the area that hitTest checks does not
    // change while the button is pressed.
    if (normal_) {
        setContentSize(normal_->getContentSize());
    }
    // Disabled wins over pressed: an item disabled while held shows the disabled picture.
    const bool showDisabled = !isEnabled();
    const bool showSelected = isEnabled() && isSelected();
    if (normal_) {
        normal_->setVisible(!showDisabled && !showSelected);
    }
    if (selected_) {
        selected_->setVisible(showSelected);
    }
    if (disabled_) {
        disabled_->setVisible(showDisabled);
    }
}

void MenuItemImage::selected() {
    // The base call comes first because showImageForState reads the flag it sets.
    MenuItem::selected();
    showImageForState();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showImageForState();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showImageForState();
}

void MenuItemImage::writeDumpFields(JsonWriter& json) const {
    json.field("file", normal_ ? normal_->getFileName() : std::string());
}

} // namespace engine
