// Owning handles for SQLite connections and prepared statements, closed and finalized on
// destruction. Header only; depends on SQLite 3.
#pragma once

#include <memory>
#include <sqlite3.h>

namespace engine::sqlite {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

} // namespace engine::sqlite
