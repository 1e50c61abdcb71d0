// RowSalvage: every row of a damaged kv table that can still be read, one at a time, so that
// damage on one page costs only the rows on that page: the rows a scan of the table reaches
// before it hits the damage, those the key index still points to, then each rowid in turn up to
// well past the highest one seen. A key that two damaged rows claim keeps the row the index names
// for it, else the first. Values of other types than INTEGER and TEXT are left out, as the store
// never reads them. Reads only; the connection may be on any file. Depends on SQLite 3.
#pragma once

#include "engine/store/StoredValues.h"

#include <sqlite3.h>

namespace engine::sqlite {

class RowSalvage {
public:
    // Rowids tried past the highest one seen (the store never deletes rows, so they run from 1).
    static constexpr long long kProbesPastHighest = 1000;
    static constexpr long long kMaxProbes = 100000;

    static StoredValues::Map read(sqlite3* db);
};

} // namespace engine::sqlite
