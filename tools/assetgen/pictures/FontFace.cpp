/*
 * Builds a FreeType library, a face and a Cairo face on each other, then frees them in reverse.
 */
#include "FontFace.h"

#include <stdexcept>

namespace assetgen {

FontFace::FontFace(const std::filesystem::path& file) {
    if (FT_Init_FreeType(&library_) != 0) {
        throw std::runtime_error("cannot start FreeType");
    }
    if (FT_New_Face(library_, file.c_str(), 0, &ftFace_) != 0) {
        // A constructor that throws runs no destructor, so the library must be released here.
        FT_Done_FreeType(library_);
        throw std::runtime_error("cannot load font " + file.string());
    }
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(ftFace_, 0);
}

FontFace::~FontFace() {
    cairo_font_face_destroy(cairoFace_);
    FT_Done_Face(ftFace_);
    FT_Done_FreeType(library_);
}

} // namespace assetgen
