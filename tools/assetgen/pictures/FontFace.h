// FontFace: a TrueType/OpenType file loaded with FreeType as a Cairo font face, for the labels
// of the contact sheet. Owns the FreeType library, the face and the Cairo face (RAII).
// Every Cairo context that drew with it must be gone before it is. Depends on Cairo, FreeType.
#pragma once

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>

namespace assetgen {

class FontFace {
public:
    // Throws std::runtime_error when the file cannot be loaded.
    explicit FontFace(const std::filesystem::path& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    cairo_font_face_t* face() const { return cairoFace_; }

private:
    FT_Library library_ = nullptr;
    FT_Face ftFace_ = nullptr;
    cairo_font_face_t* cairoFace_ = nullptr;
};

} // namespace assetgen
