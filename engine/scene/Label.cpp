/*
 * Keeps text as a ready-made texture and places it inside the label's box when drawn. Setters that
 * affect the rendered text compare the new value with the old and call refresh() only on a
 * difference; refresh() makes the texture and derives the content size from it. Drawing then needs
 * just the cached texture, the content size and the two alignments.
 */
#include "engine/scene/Label.h"

#include "engine/base/JsonWriter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

namespace engine {

// A zero width or height in dimensions means no box on that axis, so the rendered text decides
// that size.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextAlignment hAlignment,
                            VerticalTextAlignment vAlignment) {
    TextStyle style;
    style.fontFile = fontFile;
    style.fontSize = fontSize;
    style.boxWidth = dimensions.width;
    style.boxHeight = dimensions.height;
    style.alignment = hAlignment;
    auto* label = new Label();
    return finishCreate(label, label->initWithTTF(text, style, vAlignment));
}

bool Label::initWithTTF(const std::string& text, const TextStyle& style,
                        VerticalTextAlignment vAlignment) {
    if (!Node::init()) {
        return false;
    }
    anchorPoint_ = Vec2(0.5f, 0.5f);
    text_ = text;
    style_ = style;
    vAlignment_ = vAlignment;
    // Must follow the assignments above, because refresh() reads both the text and the style.
    refresh();
    return true;
}

void Label::refresh() {
    // Dropped first, so that empty text, a missing view or a render without result leaves no old
    // text on show.
    texture_.reset();
    View* view = Director::getInstance()->getView();
    if (view != nullptr && !text_.empty()) {
        texture_ = view->getRenderer().renderText(style_, text_);
        ++renderCount_;
    }
    const Size textSize = texture_ ? texture_->getSize() : Size();
    // Each axis is decided separately: a box of 200 by 0 around text of 120 by 30 gives a content
    // size of 200 by 30. Without a texture the text counts as 0 by 0.
    setContentSize(Size(style_.boxWidth > 0.0f ? style_.boxWidth : textSize.width,
                        style_.boxHeight > 0.0f ? style_.boxHeight : textSize.height));
}

void Label::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        refresh();
    }
}

void Label::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment != style_.alignment) {
        style_.alignment = alignment;
        refresh();
    }
}

void Label::setVerticalAlignment(VerticalTextAlignment alignment) {
    // Placement only: the text itself is unchanged.
    vAlignment_ = alignment;
}

void Label::setLineHeight(float lineHeight) {
    if (lineHeight != style_.lineHeight) {
        style_.lineHeight = lineHeight;
        refresh();
    }
}

void Label::setDimensions(float width, float height) {
    // Both sides are compared together so that changing width and height costs one render, not
    // two.
    if (width != style_.boxWidth || height != style_.boxHeight) {
        style_.boxWidth = width;
        style_.boxHeight = height;
        refresh();
    }
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile != style_.fontFile) {
        style_.fontFile = fontFile;
        refresh();
    }
}

void Label::setFontSize(float size) {
    if (size != style_.fontSize) {
        style_.fontSize = size;
        refresh();
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld, Color4B displayed) {
    if (!texture_ || displayed.a == 0) {
        return;
    }
    const Size text = texture_->getSize();
    // Inside a box wider or taller than the text, place the text by the alignments.
    const float spareX = contentSize_.width - text.width;
    // The spare space is negative when the text is larger than its box. Text 240 wide, centered in
    // a box of 200, then starts at -20 and overhangs equally on both sides.
    const float spareY = contentSize_.height - text.height;
    float x = 0.0f;
    if (style_.alignment == TextAlignment::Center) {
        x = spareX * 0.5f;
    } else if (style_.alignment == TextAlignment::Right) {
        x = spareX;
    }
    // y grows upward, so Bottom is 0 and Top takes all the spare height. Text 30 high in a box of
    // 60 sits at 30 for Top, 15 for Center and 0 for Bottom.
    float y = 0.0f;
    if (vAlignment_ == VerticalTextAlignment::Top) {
        y = spareY;
    } else if (vAlignment_ == VerticalTextAlignment::Center) {
        y = spareY * 0.5f;
    }
    // Corners run from the lower left through lower right and upper right to upper left.
    // Transforming each one carries the node's rotation and scale into the drawn quad.
    const Vec2 corners[4] = {nodeToWorld.apply({x, y}), nodeToWorld.apply({x + text.width, y}),
                             nodeToWorld.apply({x + text.width, y + text.height}),
                             nodeToWorld.apply({x, y + text.height})};
    renderer.drawTexture(*texture_, corners, displayed);
}

void Label::writeDumpFields(JsonWriter& json) const {
    json.field("text", text_);
}

} // namespace engine
