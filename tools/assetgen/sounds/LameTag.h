// LameTag: edits the encoder delay and padding that lame records in its Info tag, which
// gapless decoders (libmpg123 among them) cut from the start and end of the decoded audio.
// The music is encoded with a copy of its own end before it and of its start after it, and
// the tag is then told to drop both: the decoder warms up on real music, so the loop's first
// and last samples decode as neighbours and the loop has no click. Depends on the standard
// library.
#pragma once

#include <filesystem>

namespace assetgen {

// Throws std::runtime_error when the file has no LAME Info tag, its checksum does not match,
// or the new values do not fit the tag's 12-bit fields.
void extendEncoderTrim(const std::filesystem::path& mp3, int extraDelay, int extraPadding);

} // namespace assetgen
