// BoardStores: a fresh, empty leaderboard store of each kind for a test: an SQLite file in a
// temp folder, or a new database in the test program's own throwaway PostgreSQL cluster.
#pragma once

#include "support/PostgresCluster.h"
#include "support/TempDir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <pqxx/pqxx>
#include <string>

enum class StoreKind { Sqlite, Postgres };

inline void PrintTo(StoreKind kind, std::ostream* out) {
    *out << (kind == StoreKind::Sqlite ? "sqlite" : "postgres");
}

inline std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "sqlite" : "postgres";
}

class FreshStore {
public:
    explicit FreshStore(StoreKind kind) {
        if (kind == StoreKind::Sqlite) {
            address_ = "sqlite:" + folder_.file("board.db");
            return;
        }
        static std::atomic<int> databases{0};
        const std::string name =
            "board_" + std::to_string(getpid()) + "_" + std::to_string(databases.fetch_add(1));
        pqxx::connection admin(cluster().address());
        pqxx::nontransaction create(admin);
        create.exec("CREATE DATABASE " + name);
        address_ = cluster().address(name);
    }
    const std::string& address() const { return address_; }

    // The one cluster of this test program, made on first use and removed at its exit.
    static PostgresCluster& cluster() {
        static PostgresCluster instance;
        return instance;
    }

private:
    TempDir folder_;
    std::string address_;
};
