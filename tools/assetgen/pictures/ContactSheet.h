// ContactSheet: one PNG (assets/preview.png, never loaded by the game) showing three mock
// screens composed from the pictures as the game places them, every picture with its name and
// size, and every skin untinted and in each of the four palette colours.
// Depends on Cairo and FontFace.
#pragma once

#include "Canvas.h"
#include "FontFace.h"
#include "Picture.h"

#include <map>
#include <string>
#include <vector>

namespace assetgen {

class ContactSheet {
public:
    ContactSheet(const std::vector<Picture>& pictures, const std::vector<Canvas>& skins,
                 const FontFace& font);
    Canvas render() const;

private:
    const Canvas& picture(const std::string& file) const;
    void drawRunScreen(cairo_t* cr, double x, double y) const;
    void drawStartScreen(cairo_t* cr, double x, double y) const;
    void drawGalleryScreen(cairo_t* cr, double x, double y) const;
    void drawScreenBackground(cairo_t* cr) const;
    double drawPictureTable(cairo_t* cr, double x, double y, double width) const;
    void drawSkinTable(cairo_t* cr, double x, double y) const;
    void label(cairo_t* cr, double x, double y, double size, const std::string& text, Rgb color,
               bool centred) const;

    std::map<std::string, const Canvas*> byFile_;
    const std::vector<Picture>& pictures_;
    const std::vector<Canvas>& skins_;
    const FontFace& font_;
};

} // namespace assetgen
