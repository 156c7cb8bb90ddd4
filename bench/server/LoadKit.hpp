#pragma once
// What the class-day load needs around the server: a throwaway PostgreSQL cluster (socket only, no
// TCP port, as the tests run it), the server binary as a child process, and the CPU time and peak
// memory of processes read from /proc.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace loadkit {

inline bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

class TempDir {
  public:
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "fc-load-XXXXXX").string();
        path_ = mkdtemp(templ.data()) ? templ : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

/// Seconds of CPU (user + system) the process has used so far; -1 when it is gone.
inline double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// The process's peak resident memory (VmHWM) in MiB.
inline double PeakRssMiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

/// The pids whose parent is `parent`.
inline std::vector<pid_t> Children(pid_t parent) {
    std::vector<pid_t> out;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(e.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) out.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return out;
}

/// A PostgreSQL 15 cluster in a temp folder, run as nobody under root (initdb refuses root), with a
/// socket in that folder and no TCP port; it stops when this process dies.
class PgCluster {
  public:
    static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

    bool Start() {
        if (!std::filesystem::exists(std::string(kBin) + "/initdb")) return false;
        std::string as;
        uid_t uid = 0;
        gid_t gid = 0;
        if (geteuid() == 0) {
            passwd* nobody = getpwnam("nobody");
            if (!nobody || chown(dir_.Path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return false;
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
            as = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        }
        std::string data = dir_.Path() + "/data";
        if (!Run(as + kBin + "/initdb -D " + data + " -A trust -U postgres --no-sync -E UTF8 >" +
                 dir_.Path() + "/initdb.log 2>&1"))
            return false;
        std::string postgres = std::string(kBin) + "/postgres", log = dir_.Path() + "/server.log";
        pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            if (uid != 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
            prctl(PR_SET_PDEATHSIG, SIGINT);
            if (getppid() != parent) _exit(0);
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            // Durable as a school's server would be: fsync stays on (the data is in a temp folder).
            execl(postgres.c_str(), "postgres", "-D", data.c_str(), "-k", dir_.Path().c_str(), "-c",
                  "listen_addresses=", "-c", "max_connections=200", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            if (Run(std::string(kBin) + "/pg_isready -q -h " + dir_.Path() + " -U postgres")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::string NewDatabase(const std::string& name) {
        Run(std::string(kBin) + "/psql -q -h " + dir_.Path() +
            " -U postgres -d postgres -c 'CREATE DATABASE " + name + "' >/dev/null");
        return "postgresql://postgres@/" + name + "?host=" + dir_.Path();
    }

    /// CPU seconds of the postmaster and every backend now running.
    double CpuSeconds() const {
        double total = loadkit::CpuSeconds(pid_);
        for (pid_t p : Children(pid_)) total += std::max(0.0, loadkit::CpuSeconds(p));
        return total;
    }

    ~PgCluster() {
        if (pid_ > 0) {
            kill(pid_, SIGINT);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    TempDir dir_;
    pid_t pid_ = -1;
};

/// The server binary as a child, stopped by its pid.
class ServerChild {
  public:
    /// Starts it with its standard error (the access log, one line a request, and the timings it
    /// writes at the end) going to `logFile`.
    bool Start(const std::string& binary, const std::vector<std::string>& args, const std::string& logFile) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(log, 2);
            close(fds[0]);
            std::vector<char*> argv{const_cast<char*>(binary.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        auto colon = line.rfind(':');
        if (line.rfind("listening on http://", 0) != 0 || colon == std::string::npos) return false;
        port_ = static_cast<unsigned short>(std::stoi(line.substr(colon + 1)));
        return true;
    }
    /// Stops it (SIGTERM, so it ends as it would at a school) and waits for it.
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    ~ServerChild() { Stop(); }
    pid_t Pid() const { return pid_; }
    unsigned short Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};

}  // namespace loadkit
