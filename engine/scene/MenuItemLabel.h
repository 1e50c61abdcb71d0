// MenuItemLabel: a button made of a label; it grows a little while pressed and greys when
// disabled. Depends on MenuItem and Label.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class MenuItemLabel : public MenuItem {
public:
    static constexpr float kPressedScale = 1.2f;
    static MenuItemLabel* create(Label* label, MenuCallback callback = {});
    std::string_view getKind() const override { return "MenuItemLabel"; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    Label* getLabel() const { return label_.get(); }
    void setString(const std::string& text);

    void writeDumpFields(JsonWriter& json) const override;

protected:
    MenuItemLabel() = default;
    bool initWithLabel(Label* label, MenuCallback callback);

private:
    void fitToLabel();
    RefPtr<Label> label_;
};

} // namespace engine
