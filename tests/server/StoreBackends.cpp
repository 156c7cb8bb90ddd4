#include "server/StoreBackends.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "server/ServerProcess.hpp"
#include "server/store/SqliteStore.hpp"
#ifdef FC_SERVER_POSTGRESQL
#include "server/store/PostgresStore.hpp"
#endif

namespace servertest {

namespace {

class SqliteBackend : public Backend {
  public:
    std::unique_ptr<server::Store> Open() override {
        return std::make_unique<server::SqliteStore>(dir_.Path() + "/store.sqlite");
    }

  private:
    TempDir dir_;
};

#ifdef FC_SERVER_POSTGRESQL
constexpr char kPgBin[] = "/usr/lib/postgresql/15/bin";

// One throwaway cluster for the test program: initdb and pg_ctl in a temp folder, a socket in it and no
// TCP port. initdb refuses root, so under root the cluster runs as nobody, owning its folder.
class PgCluster {
  public:
    static PgCluster* Get() {
        static std::unique_ptr<PgCluster> cluster = [] {
            auto c = std::make_unique<PgCluster>();
            return c->Start() ? std::move(c) : nullptr;
        }();
        instance = cluster.get();
        return instance;
    }
    static void StopIfStarted() {
        if (instance) instance->Stop();
    }

    /// A new, empty database's URL.
    std::string NewDatabase() {
        std::string name = "contract" + std::to_string(++databases_);
        Run(std::string(kPgBin) + "/psql -q -h " + Sock() + " -U postgres -d postgres -c 'CREATE DATABASE " +
            name + "' >/dev/null");
        return "postgresql://postgres@/" + name + "?host=" + Sock();
    }

    bool Start() {
        if (!std::filesystem::exists(std::string(kPgBin) + "/initdb")) return false;
        if (geteuid() == 0) {
            passwd* nobody = getpwnam("nobody");
            if (!nobody || chown(dir_.Path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return false;
            as_ = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        }
        std::string data = dir_.Path() + "/data";
        started_ =
            Run(as_ + kPgBin + "/initdb -D " + data + " -A trust -U postgres --no-sync -E UTF8 >" +
                dir_.Path() + "/initdb.log 2>&1") &&
            Run(as_ + kPgBin + "/pg_ctl -D " + data + " -l " + dir_.Path() + "/server.log -w -o \"-k " +
                dir_.Path() + " -c listen_addresses='' -c fsync=off\" start >/dev/null");
        return started_;
    }

    void Stop() {
        if (started_) Run(as_ + kPgBin + "/pg_ctl -D " + dir_.Path() + "/data -m fast -w stop >/dev/null");
        started_ = false;
    }

    ~PgCluster() { Stop(); }

  private:
    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
    std::string Sock() const { return dir_.Path(); }

    static inline PgCluster* instance = nullptr;
    TempDir dir_;
    std::string as_;
    bool started_ = false;
    int databases_ = 0;
};

// Stops the cluster when the test program ends, even if a test failed.
class PgEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { PgCluster::StopIfStarted(); }
};
[[maybe_unused]] ::testing::Environment* const kPgEnvironment =
    ::testing::AddGlobalTestEnvironment(new PgEnvironment);

class PostgresBackend : public Backend {
  public:
    explicit PostgresBackend(std::string url) : url_(std::move(url)) {}
    std::unique_ptr<server::Store> Open() override { return std::make_unique<server::PostgresStore>(url_); }

  private:
    std::string url_;
};
#endif

}  // namespace

std::unique_ptr<Backend> MakeBackend(const std::string& name) {
    if (name == "sqlite") return std::make_unique<SqliteBackend>();
#ifdef FC_SERVER_POSTGRESQL
    if (name == "postgresql") {
        if (PgCluster* c = PgCluster::Get()) return std::make_unique<PostgresBackend>(c->NewDatabase());
    }
#endif
    return nullptr;
}

}  // namespace servertest
