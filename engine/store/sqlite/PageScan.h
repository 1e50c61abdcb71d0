// PageScan: the rows of kv read straight from the pages of a database file, for a file that
// SQLite itself can no longer read (a damaged header, schema or page header): every cell of every
// page that looks like a table leaf is parsed on its own, and each record of two columns, a text
// and an integer or a text, is taken for a row of kv. A cell that does not parse, or whose value
// runs off the file, is left out. Only the file itself is read (not its journal). Reads at most
// kMaxFileBytes. Standard library only.
#pragma once

#include "engine/store/StoredValues.h"

#include <filesystem>

namespace engine::sqlite {

class PageScan {
public:
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    static StoredValues::Map read(const std::filesystem::path& file);
};

} // namespace engine::sqlite
