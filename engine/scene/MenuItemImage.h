// MenuItemImage: a button made of pictures: normal, selected (pressed) and disabled. The pictures
// are child sprites; the one that fits the item's state is shown. Each picture has its own
// opacity (a game may draw the pressed one at half opacity); the item's color tints all three.
// Depends on MenuItem and Sprite.
#pragma once

#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace engine {

class MenuItemImage : public MenuItem {
public:
    // An empty disabled file reuses the normal picture. Null when no picture can be made.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile = {}, MenuCallback callback = {});
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 MenuCallback callback);
    std::string_view getKind() const override { return "MenuItemImage"; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    Sprite* getNormalImage() const { return normal_.get(); }
    Sprite* getSelectedImage() const { return selected_.get(); }
    Sprite* getDisabledImage() const { return disabled_.get(); }
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);

    void writeDumpFields(JsonWriter& json) const override;

protected:
    MenuItemImage() = default;
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, MenuCallback callback);

private:
    void showImageForState();
    RefPtr<Sprite> replaceImage(RefPtr<Sprite> old, const std::string& file);

    RefPtr<Sprite> normal_;
    RefPtr<Sprite> selected_;
    RefPtr<Sprite> disabled_;
};

} // namespace engine
