#pragma once
// Chooses the store from the --database setting: SQLite in the data folder by default, PostgreSQL
// for a postgresql:// URL when the server was built with libpqxx.
#include <memory>
#include <string>

#include "server/store/Store.hpp"

namespace server {

/// The file the embedded store keeps in the data folder.
inline constexpr char kSqliteFileName[] = "flashcards-server.sqlite";

/// Opens the store `database` names ("" or "sqlite": the data folder's file; "postgresql://…" or
/// "postgres://…"). Throws std::runtime_error with a message for the operator when it cannot.
std::unique_ptr<Store> OpenStore(const std::string& database, const std::string& dataDir);

}  // namespace server
