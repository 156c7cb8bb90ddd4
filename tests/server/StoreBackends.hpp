#pragma once
// The stores a contract test runs against: each opens the same database again on every Open.
#include <memory>
#include <string>

#include "server/store/Store.hpp"

namespace servertest {

class Backend {
  public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<server::Store> Open() = 0;
    /// The database's file, for a store kept in one; "" otherwise.
    virtual std::string File() const { return {}; }
};

/// "sqlite" (a file in a temp folder) or "postgresql" (a fresh database in a throwaway cluster shared by
/// the test program); none when the build or the machine lacks it.
std::unique_ptr<Backend> MakeBackend(const std::string& name);

/// A new, empty database in the test program's throwaway PostgreSQL cluster, as a URL for
/// --database; "" when the build or the machine has no PostgreSQL.
std::string PostgresDatabase();
/// Stops the cluster's server (PostgreSQL's fast shutdown: running transactions are rolled back),
/// and starts it again on the same data. False when no cluster runs.
bool StopPostgres();
bool StartPostgres();

}  // namespace servertest
