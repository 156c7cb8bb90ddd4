/*
 * Picks the Store implementation from the form of the database text; dataDir matters only for
 * SQLite.
 */
#include "server/store/OpenStore.hpp"

#include <filesystem>
#include <stdexcept>

#include "server/store/SqliteStore.hpp"
#ifdef FC_SERVER_POSTGRESQL
#include "server/store/PostgresStore.hpp"
#endif

namespace server {

std::unique_ptr<Store> OpenStore(const std::string& database, const std::string& dataDir) {
    if (database.empty() || database == "sqlite") {
        return std::make_unique<SqliteStore>((std::filesystem::path(dataDir) / kSqliteFileName).string());
    }
    // Searching back from position 0 can match only at the start, which makes this a prefix test.
    if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0) {
#ifdef FC_SERVER_POSTGRESQL
        return std::make_unique<PostgresStore>(database);
#else
        // Gives a well-formed URL its own message instead of the one below.
        throw std::runtime_error("this server was built without PostgreSQL (libpqxx-dev was not installed)");
#endif
    }
    throw std::runtime_error("--database takes sqlite or a postgresql:// URL");
}

}  // namespace server
