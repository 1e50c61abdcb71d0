/*
 * Turns a label into a button by making it the item's child and matching the item's size to it.
 * Press and disable effects are applied to the label, not the item, so the item's size and touch
 * area stay the same while the label grows. Creation fails without a label, which lets the other
 * methods use label_ unchecked.
 */
#include "engine/scene/MenuItemLabel.h"

#include "engine/base/JsonWriter.h"

namespace engine {

namespace {

constexpr Color3B kDisabledColor{126, 126, 126};

} // namespace

MenuItemLabel* MenuItemLabel::create(Label* label, MenuCallback callback) {
    auto* item = new MenuItemLabel();
    return finishCreate(item, item->initWithLabel(label, std::move(callback)));
}

bool MenuItemLabel::initWithLabel(Label* label, MenuCallback callback) {
    if (label == nullptr || !initWithCallback(std::move(callback))) {
        return false;
    }
    label_ = label;
    addChild(label);
    fitToLabel();
    return true;
}

// Centres the label so that it grows evenly on press: a 100 by 40 label sits at (50, 20). Must run
// again whenever the text changes the label's size.
void MenuItemLabel::fitToLabel() {
    const Size size = label_->getContentSize();
    setContentSize(size);
    label_->setAnchorPoint(Vec2(0.5f, 0.5f));
    label_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void MenuItemLabel::setString(const std::string& text) {
    label_->setString(text);
    fitToLabel();
}

void MenuItemLabel::selected() {
    MenuItem::selected();
    label_->setScale(kPressedScale);
}

void MenuItemLabel::unselected() {
    MenuItem::unselected();
    label_->setScale(1.0f);
}

void MenuItemLabel::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    label_->setColor(enabled ? Color3B::white() : kDisabledColor);
}

void MenuItemLabel::writeDumpFields(JsonWriter& json) const {
    json.field("text", label_->getString());
}

} // namespace engine
