// Label: TrueType text, rasterised by the Renderer in white and tinted by the node's color;
// anchor (0.5, 0.5). Content size = the rendered text, or the box when one is set. The text is
// rendered again only when the text, font, size, box, alignment or line height change.
// Depends on Node, render/Renderer and the Director's view.
#pragma once

#include "engine/render/TextStyle.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace engine {

enum class VerticalTextAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size(),
                                TextAlignment hAlignment = TextAlignment::Left,
                                VerticalTextAlignment vAlignment = VerticalTextAlignment::Top);
    std::string_view getKind() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return style_.alignment; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment getVerticalAlignment() const { return vAlignment_; }
    void setLineHeight(float lineHeight);
    float getLineHeight() const { return style_.lineHeight; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return {style_.boxWidth, style_.boxHeight}; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return style_.fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    const TextStyle& getTextStyle() const { return style_; }
    // How many times the text was rasterised (tests check that unchanged text is not redone).
    int getRenderCount() const { return renderCount_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, Color4B displayed) override;
    void writeDumpFields(JsonWriter& json) const override;

protected:
    Label() = default;
    bool initWithTTF(const std::string& text, const TextStyle& style,
                     VerticalTextAlignment vAlignment);

private:
    void refresh();

    std::string text_;
    TextStyle style_;
    VerticalTextAlignment vAlignment_ = VerticalTextAlignment::Top;
    std::shared_ptr<Texture> texture_;
    int renderCount_ = 0;
};

} // namespace engine
