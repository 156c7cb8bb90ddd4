// A class day for the class server over loopback: 10,000 devices each upload about 60 completed
// cards in a few batches, the batches arriving as a Poisson process compressed into 10 minutes over
// at most 500 connections, while teachers read their class grids. For each store (SQLite, and
// PostgreSQL in a throwaway cluster) it reports throughput, upload latency, the server's CPU and
// peak memory, checks that every card is stored exactly once, and sets it beside its anchor: the
// same batches inserted one transaction per batch straight through sqlite3 and libpqxx, in the same
// run, as cards per CPU-second.
//
//   server_load [--minutes M] [--devices N] [--connections C] [--stores sqlite,postgresql]
//               [--server-threads T] [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#ifdef FC_SERVER_POSTGRESQL
#include <pqxx/pqxx>
#endif

#include "LoadKit.hpp"
#include "server/Crypto.hpp"
#include "server/store/OpenStore.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// TakeOptions overwrites these defaults before MakeWorkload or a benchmark reads them. With the
// defaults, 10,000 devices of 60 cards on average over 600 seconds come to about 1,000 cards a
// second.
struct Options {
    double minutes = 10;
    int devices = 10000;
    int connections = 500;
    int serverThreads = 4;
    std::vector<std::string> stores{"sqlite", "postgresql"};
};
Options options;

// One answered card. op is 0 for plus, 1 for minus and anything else for times, as Answer reads
// it; ms is the time of the first submission, right or wrong.
struct Card {
    std::int32_t first, op, second;
    std::int64_t shownAt;
    bool rightFirst;
    std::int32_t ms;
};

// A batch holds no cards itself, just a range into its device's list: the card with sequence
// number s is at cards[s - 1].
struct Batch {
    int device;
    std::int64_t fromSeq;  // 1-based, inclusive
    std::int64_t toSeq;
    double at;  // seconds after the load starts
};

// MakeWorkload fills only the cards. The token and the two ids are written by Enrol, afresh for
// each ClassDay, so Enrol has to run before the driver sends anything and before an anchor inserts
// rows: with empty ids, two devices' cards of the same seq would break the anchor table's UNIQUE
// (device_id, child_id, seq).
struct Device {
    std::string token;
    std::string deviceId;
    std::string childId;
    std::vector<Card> cards;
};

// Built once in main and shared by the benchmarks, so that a server and its anchor store the same
// cards in the same batch order.
struct Workload {
    std::vector<Device> devices;
    std::vector<Batch> batches;  // in arrival order
    std::int64_t cards = 0;
};

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Workload MakeWorkload() {
    Workload w;
    // The fixed seed gives the same cards, ranges and arrival times from run to run on the same
    // standard library; just shownAt moves with the clock.
    std::mt19937_64 rng(20260101);
    const std::int64_t now = NowMs();
    w.devices.resize(static_cast<std::size_t>(options.devices));
    std::vector<std::pair<int, int>> slots;  // (device, batch index)
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> ranges(w.devices.size());
    for (std::size_t d = 0; d < w.devices.size(); ++d) {
        auto& dev = w.devices[d];
        int n = std::uniform_int_distribution<int>(50, 70)(rng);
        for (int i = 0; i < n; ++i) {
            Card c;
            c.op = std::uniform_int_distribution<int>(0, 2)(rng);
            c.first = std::uniform_int_distribution<int>(0, 10)(rng);
            c.second = std::uniform_int_distribution<int>(0, 10)(rng);
            // The cards start an hour before now and come four seconds apart, so the longest list,
            // 70 cards, ends 276 seconds after its first and stays in the past.
            c.shownAt = now - 3600000 + i * 4000;
            c.rightFirst = std::bernoulli_distribution(0.75)(rng);
            c.ms = std::uniform_int_distribution<int>(700, 6000)(rng);
            dev.cards.push_back(c);
        }
        int parts = std::uniform_int_distribution<int>(2, 4)(rng);
        for (int p = 0; p < parts; ++p) {
            // Integer division cuts 1..n into adjoining ranges with no gap or overlap, because one
            // part's end is the next part's start less one. For n = 50 and parts = 4 the ranges
            // are 1-12, 13-25, 26-37 and 38-50.
            std::int64_t from = n * p / parts + 1, to = n * (p + 1) / parts;
            ranges[d].emplace_back(from, to);
            slots.emplace_back(static_cast<int>(d), p);
        }
        w.cards += n;
    }
    // Arrival times of a Poisson process over the whole window; the slots are shuffled over them,
    // then each device's batches take its slots in sequence order (a device sends its cards in order).
    std::shuffle(slots.begin(), slots.end(), rng);
    // The mean gap is the window divided by the number of batches. 10,000 devices with three
    // batches on average make 30,000 slots in 600 seconds, which is a rate of 50 a second and a
    // mean gap of 20 ms.
    const double window = options.minutes * 60.0;
    std::exponential_distribution<double> gap(static_cast<double>(slots.size()) / window);
    std::vector<int> next(w.devices.size(), 0);
    double t = 0;
    // The shuffled slot decides which device sends at this time, but its batch index is ignored:
    // next[d] hands out that device's ranges from the first onwards, whatever order the shuffle
    // left them in.
    for (const auto& [d, ignored] : slots) {
        t += gap(rng);
        auto [from, to] = ranges[static_cast<std::size_t>(d)]
                                [static_cast<std::size_t>(next[static_cast<std::size_t>(d)]++)];
        // The random gaps can add up to more than the window, so late arrivals are held to its
        // end. t only grows, so the batches stay sorted by time, which Driver::Schedule relies on.
        w.batches.push_back({d, from, to, std::min(t, window)});
    }
    return w;
}

// The id depends on nothing but device and sequence number, so a batch sent again carries the same
// event ids as before. Device 1, seq 10 gives 00000001-0000-4000-8000-00000000000a, 36 characters,
// which fits the buffer with its terminator.
std::string Uuid(int device, std::int64_t seq) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-0000-4000-8000-%012llx", device,
                  static_cast<unsigned long long>(seq));
    return buf;
}

std::int64_t Answer(const Card& c) {
    return c.op == 0 ? c.first + c.second : c.op == 1 ? c.first - c.second : c.first * c.second;
}

// A card not right at first gets two submissions: the answer plus one, then the right answer 1500
// ms later. For 7 x 8 with ms = 900 that is 57 at 900 ms and 56 at 2400 ms.
json Submissions(const Card& c) {
    json s = json::array();
    if (!c.rightFirst) s.push_back({{"value", Answer(c) + 1}, {"right", false}, {"ms", c.ms}});
    s.push_back({{"value", Answer(c)}, {"right", true}, {"ms", c.ms + (c.rightFirst ? 0 : 1500)}});
    return s;
}

// Builds the upload's JSON from the batch's range. The body is made again for each send, and comes
// out the same each time because the workload does not change during the load.
std::string BatchBody(const Workload& w, const Batch& b) {
    json cards = json::array();
    const Device& dev = w.devices[static_cast<std::size_t>(b.device)];
    for (std::int64_t s = b.fromSeq; s <= b.toSeq; ++s) {
        const Card& c = dev.cards[static_cast<std::size_t>(s - 1)];
        // The game id follows from the sequence number: seq 19 belongs to game 1 and seq 20 to
        // game 2. The anchors use the same formula for their game_id column.
        cards.push_back({{"event_id", Uuid(b.device, s)},
                         {"seq", s},
                         {"fact", {{"first", c.first}, {"op", c.op}, {"second", c.second}}},
                         {"shown_at", c.shownAt},
                         {"submissions", Submissions(c)},
                         {"game", {{"id", 1 + s / 20}, {"kind", 0}}}});
    }
    return json{{"cards", cards}}.dump();
}

// Takes the values by copy because it sorts them; the caller's list keeps its order. An empty list
// gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The index is p times the count, rounded down, with no interpolation: p = 0.50 of four values
    // picks index 2, the third smallest. The min keeps p = 1 from reading past the end.
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// User plus system time of the calling thread alone. That covers an anchor's whole client side,
// since SQLite works inside the calling thread; PostgreSQL's own processes have to be added from
// the cluster.
double ThreadCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// ---------------------------------------------------------------------------------------------
// The paced load: one thread of Asio drives every connection.

class Driver {
  public:
    Driver(const Workload& w, unsigned short port) : w_(w), port_(port), timer_(io_) {}

    // Blocks until the whole load is done. The pending timer or an outstanding request keeps
    // io_.run() going; it returns once the last batch is finished and nothing is left to wait for.
    // All handlers run on this thread, so the members need no lock.
    void Run() {
        start_ = Clock::now();
        Schedule();
        io_.run();
    }

    std::vector<double> latenciesMs;
    std::int64_t stored = 0;
    int errors = 0;
    int reconnects = 0;
    int peakConnections = 0;

  private:
    // One connection with the buffers of its current request. The handlers hold it by shared_ptr,
    // so stream, request and reply outlive the asynchronous calls that use them.
    struct Conn {
        explicit Conn(asio::io_context& io) : stream(io) {}
        beast::tcp_stream stream;
        beast::flat_buffer buffer;
        http::request<http::string_body> req;
        http::response<http::string_body> res;
        bool connected = false;
    };
    // One batch on its way. It is copied from handler to handler, and arrived stays the same
    // through queueing and retries; reconnected remembers that the free second try has been used.
    struct Job {
        std::size_t batch;
        Clock::time_point arrived;
        bool reconnected = false;
    };

    // Sets the timer for the next batch and is called again from its own handler, until no batch
    // is left. The due time is counted from start_, not from the last firing, so delays do not add
    // up over the run.
    void Schedule() {
        if (next_ >= w_.batches.size()) return;
        auto due = start_ + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(w_.batches[next_].at));
        timer_.expires_at(due);
        timer_.async_wait([this](beast::error_code) {
            auto now = Clock::now();
            // Several batches may have come due by the time the handler runs, so all of them go
            // out now, and the timer is then set for the first one still ahead.
            while (next_ < w_.batches.size() &&
                   start_ + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(w_.batches[next_].at)) <=
                       now) {
                Dispatch({next_++, now});
            }
            Schedule();
        });
    }

    void Dispatch(Job job) {
        // Prefers the connection that became idle last. Under light load the ones at the front can
        // lie unused long enough for the server to close them, which Failed then handles.
        if (!idle_.empty()) {
            auto c = idle_.back();
            idle_.pop_back();
            Send(c, job);
        } else if (open_ < options.connections) {
            // open_ counts connections created and is never lowered: after a failure the same Conn
            // is connected again, so the limit holds without giving anything back.
            ++open_;
            peakConnections = std::max(peakConnections, open_);
            Send(std::make_shared<Conn>(io_), job);
        } else {
            // With all connections busy the batch waits here until Done frees one. Its arrival
            // time is already fixed, so the wait counts in its latency.
            waiting_.push_back(job);
        }
    }

    // Sends one batch on c, connecting first if need be. It ends in Done when a reply has been
    // read, whatever its status, or in Failed when connecting, writing or reading fails.
    void Send(std::shared_ptr<Conn> c, Job job) {
        const Batch& b = w_.batches[job.batch];
        c->req = {http::verb::post, "/api/v1/sync/upload", 11};
        c->req.set(http::field::host, "127.0.0.1");
        c->req.set(http::field::content_type, "application/json");
        c->req.set(http::field::authorization,
                   "Bearer " + w_.devices[static_cast<std::size_t>(b.device)].token);
        c->req.keep_alive(true);
        c->req.body() = BatchBody(w_, b);
        c->req.prepare_payload();
        // Noted before connecting, because the connect handler sets connected. A failure on a
        // fresh connection must count as an error, not as an idle connection the server has
        // dropped.
        const bool reused = c->connected;
        auto write = [this, c, job, reused] {
            // One deadline of 30 seconds covers both the write and the read of the reply, since it
            // is not set again in between. When it passes, the pending operation fails and the job
            // goes to Failed.
            c->stream.expires_after(std::chrono::seconds(30));
            http::async_write(c->stream, c->req, [this, c, job, reused](beast::error_code ec, std::size_t) {
                if (ec) return Failed(c, job, reused);
                // The connection is reused, so each reply is read into an empty message; otherwise
                // headers and body of the last one could carry over.
                c->res = {};
                http::async_read(c->stream, c->buffer, c->res,
                                 [this, c, job, reused](beast::error_code ec2, std::size_t) {
                                     if (ec2) return Failed(c, job, reused);
                                     Done(c, job);
                                 });
            });
        };
        if (c->connected) return write();
        c->stream.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_),
                                [this, c, job, write](beast::error_code ec) {
                                    if (ec) return Failed(c, job, false);
                                    c->connected = true;
                                    write();
                                });
    }

    // A kept-alive connection the server has closed meanwhile (it drops idle ones after its timeout)
    // is connected again at once, as an HTTP client does; any other failure is retried shortly.
    void Failed(std::shared_ptr<Conn> c, Job job, bool reused) {
        c->connected = false;
        // Bytes of a half-read reply would otherwise be parsed as the start of the next reply on
        // the new connection.
        c->buffer.clear();
        beast::error_code ignored;
        c->stream.socket().close(ignored);
        // The immediate second try is given once per job and counts in reconnects, not in errors.
        // Send then sees connected as false and opens a new socket.
        if (reused && !job.reconnected) {
            job.reconnected = true;
            ++reconnects;
            return Send(c, job);
        }
        ++errors;
        Retry(c, job);
    }

    // Anything but a 200 is tried again shortly, as a device would: the exactly-once check counts.
    void Retry(std::shared_ptr<Conn> c, Job job) {
        // The handler holds the timer's own shared_ptr, because destroying the timer on return
        // would cancel the wait. The job keeps its connection meanwhile, so a batch waiting to be
        // retried still takes up one of the allowed connections.
        auto t = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(100));
        t->async_wait([this, c, job, t](beast::error_code) { Send(c, job); });
    }

    void Done(std::shared_ptr<Conn> c, Job job) {
        if (c->res.result_int() != 200) {
            ++errors;
            return Retry(c, job);
        }
        // Measured from the arrival, so it includes waiting for a free connection and any retries.
        // A batch is entered once, when its 200 comes.
        latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - job.arrived).count());
        stored += json::parse(c->res.body())["stored"].get<std::int64_t>();
        ++finished_;
        // The oldest waiting batch takes over the connection directly. Returning here keeps the
        // connection out of idle_ while it is in use.
        if (!waiting_.empty()) {
            Job j = waiting_.front();
            waiting_.pop_front();
            return Send(c, j);
        }
        // When the last batch is done no other request is under way, so all other connections are
        // in idle_ and can be closed here with this one.
        if (finished_ == w_.batches.size()) {
            for (auto& i : idle_) i->stream.close();
            c->stream.close();
            idle_.clear();
            return;
        }
        idle_.push_back(c);
    }

    const Workload& w_;
    unsigned short port_;
    // Declared before timer_, which is constructed from it, and before idle_, whose streams use
    // it: members are destroyed in reverse order, so the context goes last of these.
    asio::io_context io_;
    asio::steady_timer timer_;
    Clock::time_point start_;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    int open_ = 0;
    std::vector<std::shared_ptr<Conn>> idle_;
    std::deque<Job> waiting_;
};

// A teacher reading a class grid once a second, on a connection of their own.
class Dashboards {
  public:
    // classes must not be empty, as the random choice runs up to size() - 1. Enrol returns at
    // least one class because TakeOptions insists on one device or more.
    Dashboards(unsigned short port, std::string cookie, std::vector<std::int64_t> classes)
        : port_(port), cookie_(std::move(cookie)), classes_(std::move(classes)) {}
    void Start() {
        thread_ = std::thread([this] {
            std::mt19937 rng(7);
            while (!stop_) {
                auto t0 = Clock::now();
                auto cls = classes_[std::uniform_int_distribution<std::size_t>(0, classes_.size() - 1)(rng)];
                try {
                    // A new context and connection for each read, so the latency includes
                    // connecting as well as the request and its reply.
                    asio::io_context io;
                    beast::tcp_stream s(io);
                    s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
                    http::request<http::string_body> req{http::verb::get,
                                                         "/teacher/classes/" + std::to_string(cls), 11};
                    req.set(http::field::host, "127.0.0.1");
                    req.set(http::field::cookie, cookie_);
                    http::write(s, req);
                    beast::flat_buffer b;
                    http::response<http::string_body> res;
                    http::read(s, b, res);
                    if (res.result_int() == 200) {
                        std::lock_guard lock(m_);
                        latenciesMs.push_back(
                            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    } else {
                        ++errors;
                    }
                } catch (const std::exception&) {
                    ++errors;
                }
                // Counted from the start of the read, so the pace stays at one a second; after a
                // read longer than that, the next begins at once.
                std::this_thread::sleep_until(t0 + std::chrono::seconds(1));
            }
        });
    }
    // The thread looks at stop_ between reads, so this can wait for the current read and the rest
    // of its second. Call it before reading latenciesMs, and before destruction once started,
    // since destroying a running std::thread ends the program.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<double> latenciesMs;
    std::atomic<int> errors{0};

  private:
    unsigned short port_;
    std::string cookie_;
    std::vector<std::int64_t> classes_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
};

// Logs in as the teacher made by Enrol, so name and password must match the ones there.
std::string Login(unsigned short port) {
    asio::io_context io;
    beast::tcp_stream s(io);
    s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> req{http::verb::post, "/api/v1/login", 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/json");
    req.body() = json{{"login", "teacher"}, {"password", "bench-password"}}.dump();
    req.prepare_payload();
    http::write(s, req);
    beast::flat_buffer b;
    http::response<http::string_body> res;
    http::read(s, b, res);
    std::string cookie(res[http::field::set_cookie]);
    // Keeps the name=value part of Set-Cookie, which is what a Cookie header sends back; the
    // attributes after the first semicolon are dropped.
    return cookie.substr(0, cookie.find(';'));
}

// ---------------------------------------------------------------------------------------------

struct StoreRun {
    std::string database;  // "" for SQLite
    std::string dataDir;
    // Not owned, and null for SQLite; ClassDay then counts no database CPU beside the server's.
    loadkit::PgCluster* cluster = nullptr;
};

struct Figures {
    double serverCardsPerCpu = 0;
    double anchorCardsPerCpu = 0;
};
// Keyed by store name. ClassDay writes one half and the store's anchor the other, so both must use
// the same key for main to print them as a pair.
std::map<std::string, Figures> figures;
std::unique_ptr<Workload> workload;
std::unique_ptr<loadkit::PgCluster> cluster;

constexpr int kClassSize = 30;

// The line of timings the server writes to its log when it stops.
struct ServerTimings {
    std::string line;
    double requestP99 = -1;
    double storeWaitP99 = -1;
    double uploadWaitP99 = -1;
    double commitP99 = -1;
};

// Call it after the server has stopped, as the line is written then. If the log has several such
// lines the last one counts; with none, line stays empty and the figures are -1.
ServerTimings ReadTimings(const std::string& logFile) {
    ServerTimings t;
    std::ifstream in(logFile);
    std::string l;
    while (std::getline(in, l)) {
        if (l.rfind("server timings: ", 0) == 0) t.line = l;
    }
    // Finds the named group, then the first "p99 " after it, and reads the number that follows. In
    // "requests p50 1.0 p99 4.5" it returns 4.5; a missing name or figure gives -1.
    auto p99 = [&](const std::string& name) {
        auto at = t.line.find(name + " ");
        if (at == std::string::npos) return -1.0;
        auto p = t.line.find("p99 ", at);
        return p == std::string::npos ? -1.0 : std::atof(t.line.c_str() + p + 4);
    };
    t.requestP99 = p99("requests");
    t.storeWaitP99 = p99("store waits");
    t.uploadWaitP99 = p99("upload waits");
    t.commitP99 = p99("commits");
    return t;
}

// The accounts the day needs, made straight in the store before the server starts: one teacher,
// classes of 30, and each device joined to a child of its own.
std::vector<std::int64_t> Enrol(const StoreRun& run) {
    auto store = server::OpenStore(run.database, run.dataDir);
    auto teacher = *store->AddTeacher("teacher", *server::HashPassword("bench-password"), NowMs());
    std::vector<std::int64_t> classes;
    for (std::size_t d = 0; d < workload->devices.size(); ++d) {
        // A new class starts at devices 0, 30, 60 and so on. The code is made after the push, so
        // the first class has CODE1001 and device 30 opens the one with CODE1002. The same
        // expression below therefore names the newest class.
        if (d % kClassSize == 0) {
            classes.push_back(store->AddClass(teacher, "class " + std::to_string(classes.size()), NowMs()));
            store->AddJoinCode("CODE" + std::to_string(1000 + classes.size()), classes.back(), NowMs(),
                               NowMs() + 86400000);
        }
        auto& dev = workload->devices[d];
        // The plain token stays in the workload for the driver's Authorization header; the store
        // is given its hash, which ClassDay later uses to look the device up.
        dev.token = server::RandomHex(32);
        dev.deviceId = server::RandomHex(16);
        dev.childId = server::RandomHex(16);
        store->JoinClass("CODE" + std::to_string(1000 + classes.size()), NowMs(), dev.childId, dev.deviceId,
                         server::HashToken(dev.token));
    }
    return classes;
}

// Runs one store's day in a fixed order: accounts, server, login, first CPU readings, load, last
// readings, check of the store, and only then the stop and the server's log. The iteration time is
// set by hand, so accounts and checks are not in it.
void ClassDay(benchmark::State& state, std::string storeName) {
    for (auto _ : state) {
        loadkit::TempDir data;
        StoreRun run;
        run.dataDir = data.Path();
        if (storeName == "postgresql") {
            run.database = cluster->NewDatabase("classday");
            run.cluster = cluster.get();
        }
        auto classes = Enrol(run);
        loadkit::ServerChild server;
        // Port 0 lets the system choose a free port; server.Port() tells which one it was.
        std::vector<std::string> args{"--listen",  "127.0.0.1:0", "--data",
                                      run.dataDir, "--threads",   std::to_string(options.serverThreads)};
        if (!run.database.empty()) args.insert(args.end(), {"--database", run.database});
        const std::string serverLog = run.dataDir + "/server.log";
        // FC_SERVER_BIN runs another build of the server (an older one, to compare) under the same load.
        const char* binary = std::getenv("FC_SERVER_BIN");
        if (!server.Start(binary ? binary : FC_SERVER_BINARY, args, serverLog)) {
            state.SkipWithError("the server did not start");
            return;
        }
        Dashboards dashboards(server.Port(), Login(server.Port()), classes);
        // Read after the login, so that starting up and checking the password are not charged to
        // the load.
        const double cpu0 = loadkit::CpuSeconds(server.Pid());
        const double pg0 = run.cluster ? run.cluster->CpuSeconds() : 0;
        auto t0 = Clock::now();
        dashboards.Start();
        Driver driver(*workload, server.Port());
        driver.Run();
        dashboards.Stop();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = loadkit::CpuSeconds(server.Pid()) - cpu0;
        const double pg = run.cluster ? run.cluster->CpuSeconds() - pg0 : 0;
        // CPU and memory are read while the server still runs, as its process id is needed for
        // both.
        const double rss = loadkit::PeakRssMiB(server.Pid());
        state.SetIterationTime(wall);

        // Exactly once: the store holds each device's cards, contiguous, and no more.
        auto store = server::OpenStore(run.database, run.dataDir);
        std::int64_t held = 0, rows = 0;
        bool contiguous = true;
        // Looks at each device by itself, because totals could agree while one device has too few
        // cards and another too many.
        for (const auto& dev : workload->devices) {
            auto info = store->FindDevice(server::HashToken(dev.token));
            if (!info || info->held != static_cast<std::int64_t>(dev.cards.size())) contiguous = false;
            if (info) held += info->held;
        }
        for (auto c : classes) {
            for (const auto& child : store->Children(c)) rows += child.cards;
        }
        // Four views have to agree: the count per device, the cards listed under the classes'
        // children, the devices' total, and the sum of what the replies said was stored.
        const bool once = contiguous && rows == workload->cards && held == workload->cards &&
                          driver.stored == workload->cards;
        store.reset();
        server.Stop();
        const ServerTimings timings = ReadTimings(serverLog);
        if (!timings.line.empty()) std::cout << storeName << ": " << timings.line << "\n";

        state.counters["cards"] = static_cast<double>(workload->cards);
        state.counters["stored_exactly_once"] = once ? 1 : 0;
        // The load is paced, so while the server keeps up this shows the rate offered, not the
        // most it could take. cards_per_cpu_s is the figure to compare with the anchor.
        state.counters["cards_per_s"] = static_cast<double>(driver.stored) / wall;
        state.counters["p50_ms"] = Percentile(driver.latenciesMs, 0.50);
        state.counters["p99_ms"] = Percentile(driver.latenciesMs, 0.99);
        state.counters["server_cpu_s"] = cpu;
        state.counters["postgres_cpu_s"] = pg;
        state.counters["peak_rss_mib"] = rss;
        state.counters["max_conns"] = driver.peakConnections;
        state.counters["retries"] = driver.errors;
        state.counters["reconnects"] = driver.reconnects;
        // The server's own view: a request's time from read to reply written, and its wait for the
        // store; what the client's p99 has beyond them is the client's, the loopback's or the machine's.
        state.counters["server_p99_ms"] = timings.requestP99;
        state.counters["store_wait_p99_ms"] = timings.storeWaitP99;
        state.counters["upload_wait_p99_ms"] = timings.uploadWaitP99;
        state.counters["commit_p99_ms"] = timings.commitP99;
        state.counters["grid_reads"] = static_cast<double>(dashboards.latenciesMs.size());
        state.counters["grid_p99_ms"] = Percentile(dashboards.latenciesMs, 0.99);
        // PostgreSQL's CPU is added to the server's, since the work is split between them; for
        // SQLite pg is 0. The small minimum avoids dividing by zero.
        const double perCpu = static_cast<double>(driver.stored) / std::max(1e-9, cpu + pg);
        state.counters["cards_per_cpu_s"] = perCpu;
        figures[storeName].serverCardsPerCpu = perCpu;
    }
}

// The anchors: the same batches, in the same order, one transaction per batch, with nothing between
// the database and the cards (no HTTP, JSON, validation, authorisation or idempotence checks).
constexpr const char* kAnchorTable =
    "CREATE TABLE cards (event_id TEXT PRIMARY KEY, device_id TEXT NOT NULL, child_id TEXT NOT NULL, seq "
    "BIGINT NOT NULL, first INTEGER NOT NULL, op INTEGER NOT NULL, second INTEGER NOT NULL, shown_at BIGINT "
    "NOT NULL, submissions TEXT NOT NULL, game_id BIGINT NOT NULL, game_kind INTEGER NOT NULL, received_at "
    "BIGINT NOT NULL, right_first BOOLEAN NOT NULL, first_ms INTEGER NOT NULL, last_ms INTEGER NOT NULL, "
    "UNIQUE (device_id, child_id, seq))";

// Needs the ids that Enrol left in the workload, so it is registered after ClassDay. Batches
// follow each other without pacing, which is why the comparison is per CPU-second and not per
// second.
void AnchorSqlite(benchmark::State& state) {
    for (auto _ : state) {
        loadkit::TempDir dir;
        sqlite3* db = nullptr;
        sqlite3_open((dir.Path() + "/anchor.sqlite").c_str(), &db);
        // With FULL in WAL mode the log is synced at each commit, so every batch pays for its own
        // durable transaction.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, kAnchorTable, nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO cards VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT "
            "(event_id) DO NOTHING",
            -1, &ins, nullptr);
        const double cpu0 = ThreadCpuSeconds();
        auto t0 = Clock::now();
        std::int64_t n = 0;
        for (const Batch& b : workload->batches) {
            const Device& dev = workload->devices[static_cast<std::size_t>(b.device)];
            // Takes the write lock at the start of the transaction instead of at the first insert.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (std::int64_t s = b.fromSeq; s <= b.toSeq; ++s) {
                const Card& c = dev.cards[static_cast<std::size_t>(s - 1)];
                std::string ev = Uuid(b.device, s), subs = Submissions(c).dump();
                // ev and subs end with this pass of the loop while the statement lives on, so
                // SQLite is told to copy them. The device's ids stay in the workload longer than
                // the statement and can be bound without a copy.
                sqlite3_bind_text(ins, 1, ev.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(ins, 2, dev.deviceId.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_text(ins, 3, dev.childId.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int64(ins, 4, s);
                sqlite3_bind_int(ins, 5, c.first);
                sqlite3_bind_int(ins, 6, c.op);
                sqlite3_bind_int(ins, 7, c.second);
                sqlite3_bind_int64(ins, 8, c.shownAt);
                sqlite3_bind_text(ins, 9, subs.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(ins, 10, 1 + s / 20);
                sqlite3_bind_int(ins, 11, 0);
                sqlite3_bind_int64(ins, 12, NowMs());
                sqlite3_bind_int(ins, 13, c.rightFirst);
                sqlite3_bind_int(ins, 14, c.ms);
                sqlite3_bind_int(ins, 15, c.ms);
                // A row skipped by ON CONFLICT changes nothing and adds 0, so n counts cards
                // really inserted.
                if (sqlite3_step(ins) == SQLITE_DONE) n += sqlite3_changes(db);
                sqlite3_reset(ins);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        const double cpu = ThreadCpuSeconds() - cpu0;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        // The statement goes first, because sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(ins);
        sqlite3_close(db);
        state.counters["cards"] = static_cast<double>(n);
        state.counters["cpu_s"] = cpu;
        state.counters["cards_per_cpu_s"] = static_cast<double>(n) / std::max(1e-9, cpu);
        figures["sqlite"].anchorCardsPerCpu = static_cast<double>(n) / std::max(1e-9, cpu);
    }
}

#ifdef FC_SERVER_POSTGRESQL
// Registered only when the cluster has started, so cluster is not null here. Like the SQLite
// anchor it needs the ids from Enrol.
void AnchorPostgres(benchmark::State& state) {
    for (auto _ : state) {
        pqxx::connection conn(cluster->NewDatabase("anchor"));
        {
            pqxx::work w(conn);
            w.exec(kAnchorTable);
            w.commit();
        }
        conn.prepare(
            "ins",
            "INSERT INTO cards VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15) "
            "ON CONFLICT (event_id) DO NOTHING");
        // The client's work is in this thread and the database's in the cluster's processes, so
        // both are read before and after and added up, as ClassDay does.
        const double cpu0 = ThreadCpuSeconds();
        const double pg0 = cluster->CpuSeconds();
        auto t0 = Clock::now();
        std::int64_t n = 0;
        for (const Batch& b : workload->batches) {
            const Device& dev = workload->devices[static_cast<std::size_t>(b.device)];
            // A connection has one transaction open at a time; this one ends with the loop body,
            // before the next batch begins its own. Without the commit it would be rolled back.
            pqxx::work w(conn);
            for (std::int64_t s = b.fromSeq; s <= b.toSeq; ++s) {
                const Card& c = dev.cards[static_cast<std::size_t>(s - 1)];
                n += static_cast<std::int64_t>(w.exec_prepared("ins", Uuid(b.device, s), dev.deviceId,
                                                               dev.childId, s, c.first, c.op, c.second,
                                                               c.shownAt, Submissions(c).dump(), 1 + s / 20,
                                                               0, NowMs(), c.rightFirst, c.ms, c.ms)
                                                   .affected_rows());
            }
            w.commit();
        }
        const double cpu = ThreadCpuSeconds() - cpu0;
        const double pg = cluster->CpuSeconds() - pg0;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.counters["cards"] = static_cast<double>(n);
        state.counters["cpu_s"] = cpu;
        state.counters["postgres_cpu_s"] = pg;
        state.counters["cards_per_cpu_s"] = static_cast<double>(n) / std::max(1e-9, cpu + pg);
        figures["postgresql"].anchorCardsPerCpu = static_cast<double>(n) / std::max(1e-9, cpu + pg);
    }
}
#endif

// Takes out this program's own flags and moves the rest to the front of argv, in order, for
// benchmark::Initialize to read. Returns false on a bad value, having said why.
bool TakeOptions(int& argc, char** argv) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i on to the value, so the loop does not see it as a flag. A flag at the end of the
        // line yields an empty string, which stod and stoi reject with an exception caught below.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        try {
            if (a == "--minutes") {
                options.minutes = std::stod(value());
            } else if (a == "--devices") {
                options.devices = std::stoi(value());
            } else if (a == "--connections") {
                options.connections = std::stoi(value());
            } else if (a == "--server-threads") {
                options.serverThreads = std::stoi(value());
            } else if (a == "--stores") {
                options.stores.clear();
                std::string list = value();
                // Splits at commas. For "sqlite,postgresql" p goes 0, 7, 18: the comma is at 6,
                // the last name ends at the length, 17, and 18 ends the loop.
                for (std::size_t p = 0; p <= list.size();) {
                    auto q = std::min(list.find(',', p), list.size());
                    options.stores.push_back(list.substr(p, q - p));
                    p = q + 1;
                }
            } else {
                argv[out++] = argv[i];
            }
        } catch (const std::exception&) {
            std::cerr << "server_load: " << a << " needs a number\n";
            return false;
        }
    }
    argc = out;
    // MakeWorkload divides by the window, Dashboards needs a class to read, and with no connection
    // allowed the batches would wait for ever.
    if (options.minutes <= 0 || options.devices < 1 || options.connections < 1) {
        std::cerr << "server_load: --minutes, --devices and --connections must be positive\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!TakeOptions(argc, argv)) return 2;
    // Has to come before the benchmarks, as Enrol hashes the password and makes tokens.
    if (!server::InitCrypto()) return 1;
    benchmark::Initialize(&argc, argv);
    workload = std::make_unique<Workload>(MakeWorkload());
    std::cout << "class day: " << options.devices << " devices, " << workload->cards << " cards in "
              << workload->batches.size() << " batches over " << options.minutes << " min, at most "
              << options.connections << " connections\n";
    // Registers each store's day before its anchor, which uses the ids the day leaves behind. A
    // name that matches neither store registers nothing.
    for (const auto& s : options.stores) {
        if (s == "sqlite") {
            // One iteration, since a day lasts its whole window; manual time makes the benchmark
            // report what SetIterationTime was given.
            benchmark::RegisterBenchmark("ClassDay/sqlite", ClassDay, std::string("sqlite"))
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
            benchmark::RegisterBenchmark("Anchor/sqlite3", AnchorSqlite)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
#ifdef FC_SERVER_POSTGRESQL
        if (s == "postgresql") {
            // Started once and kept for the whole run. ClassDay and the anchor each ask it for a
            // database of their own.
            cluster = std::make_unique<loadkit::PgCluster>();
            if (!cluster->Start()) {
                std::cerr << "server_load: no PostgreSQL cluster could be started; skipping it\n";
                cluster.reset();
                continue;
            }
            benchmark::RegisterBenchmark("ClassDay/postgresql", ClassDay, std::string("postgresql"))
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
            benchmark::RegisterBenchmark("Anchor/libpqxx", AnchorPostgres)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
#endif
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, f] : figures) {
        // The ratio is printed as 0 when there is no anchor figure, for instance when a filter
        // left the anchor out.
        std::printf("%s: the server stores %.0f cards per CPU-second, its anchor %.0f: %.2fx\n", name.c_str(),
                    f.serverCardsPerCpu, f.anchorCardsPerCpu,
                    f.anchorCardsPerCpu > 0 ? f.serverCardsPerCpu / f.anchorCardsPerCpu : 0.0);
    }
    return 0;
}
