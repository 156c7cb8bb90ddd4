#include "server/StoreBackends.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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
    std::unique_ptr<server::Store> Open() override { return std::make_unique<server::SqliteStore>(File()); }
    std::string File() const override { return dir_.Path() + "/store.sqlite"; }

  private:
    TempDir dir_;
};

#ifdef FC_SERVER_POSTGRESQL
constexpr char kPgBin[] = "/usr/lib/postgresql/15/bin";

// One throwaway cluster for the test program: initdb in a temp folder, then the postmaster as this
// program's child with a socket in that folder and no TCP port. initdb refuses root, so under root the
// cluster runs as nobody, owning its folder. The postmaster is told to shut down when this program
// dies, so a crashed test leaves no cluster behind.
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
    static PgCluster* Instance() { return instance; }

    /// A new, empty database's URL.
    std::string NewDatabase() {
        std::string name = "contract" + std::to_string(++databases_);
        Run(std::string(kPgBin) + "/psql -q -h " + Sock() + " -U postgres -d postgres -c 'CREATE DATABASE " +
            name + "' >/dev/null");
        return "postgresql://postgres@/" + name + "?host=" + Sock();
    }

    bool Start() {
        if (!std::filesystem::exists(std::string(kPgBin) + "/initdb")) return false;
        std::string as;
        if (geteuid() == 0) {
            passwd* nobody = getpwnam("nobody");
            if (!nobody || chown(dir_.Path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return false;
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
            as = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        }
        std::string data = dir_.Path() + "/data";
        if (!Run(as + kPgBin + "/initdb -D " + data + " -A trust -U postgres --no-sync -E UTF8 >" +
                 dir_.Path() + "/initdb.log 2>&1")) {
            return false;
        }
        return Launch();
    }

    /// Starts the postmaster on the cluster made by Start (again, after Stop).
    bool Launch() {
        std::string data = dir_.Path() + "/data";
        std::string postgres = std::string(kPgBin) + "/postgres", log = dir_.Path() + "/server.log";
        pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            if (uid_ != 0 && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0))
                _exit(126);
            // Set after the change of user, which would clear it; SIGINT is PostgreSQL's fast shutdown.
            prctl(PR_SET_PDEATHSIG, SIGINT);
            if (getppid() != parent) _exit(0);
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            execl(postgres.c_str(), "postgres", "-D", data.c_str(), "-k", dir_.Path().c_str(), "-c",
                  "listen_addresses=", "-c", "fsync=off", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            if (Run(std::string(kPgBin) + "/pg_isready -q -h " + Sock() + " -U postgres")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Stop();
        return false;
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGINT);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    ~PgCluster() { Stop(); }

  private:
    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
    std::string Sock() const { return dir_.Path(); }

    static inline PgCluster* instance = nullptr;
    TempDir dir_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t pid_ = -1;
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

std::string PostgresDatabase() {
#ifdef FC_SERVER_POSTGRESQL
    if (PgCluster* c = PgCluster::Get()) return c->NewDatabase();
#endif
    return "";
}

bool StopPostgres() {
#ifdef FC_SERVER_POSTGRESQL
    if (PgCluster* c = PgCluster::Instance()) {
        c->Stop();
        return true;
    }
#endif
    return false;
}

bool StartPostgres() {
#ifdef FC_SERVER_POSTGRESQL
    if (PgCluster* c = PgCluster::Instance()) return c->Launch();
#endif
    return false;
}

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
