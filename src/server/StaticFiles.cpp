/*
 * Answers requests under one prefix from files on disk. The constructor resolves the root to its
 * canonical path once; Handle decodes the request path, resolves it against that root and reads
 * the file only if the result still lies inside. Handle counts on Serves having accepted the
 * target, because it cuts the prefix off by length without comparing it again.
 */
#include "server/StaticFiles.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {

namespace fs = std::filesystem;

namespace {

// The match is exact and case-sensitive, dot included: ".PNG" or a missing extension falls through
// to the binary type.
const char* TypeOf(const std::string& ext) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".css", "text/css; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".ico", "image/x-icon"},
        {".data", "application/octet-stream"},
    };
    for (const auto& [e, t] : kTypes) {
        if (ext == e) return t;
    }
    return "application/octet-stream";
}

// Returns a fresh Response, which overwrites all that Handle had set; Handle therefore assigns the
// route again after each use.
Response Plain(int status, const char* text) {
    Response r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = text;
    return r;
}

// Decodes once, from left to right: "%41" gives 4 * 16 + 1 = 65, 'A', while "%2541" stays "%41". A
// '+' is kept as it is.
std::optional<std::string> Decode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must exist: in "a%4" the '%' is at 1 and 1 + 2 reaches the size 3, so it is
        // refused.
        if (i + 2 >= s.size()) return std::nullopt;
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Compares text, so both paths must already be canonical. The '/' test keeps a sibling out: for
// /srv/web, /srv/web/a is inside and /srv/website is not.
bool Inside(const fs::path& root, const fs::path& p) {
    auto r = root.native(), q = p.native();
    return q == r || (q.size() > r.size() && q.compare(0, r.size(), r) == 0 && q[r.size()] == '/');
}

}  // namespace

StaticFiles::StaticFiles(const std::string& root, std::string prefix) : prefix_(std::move(prefix)) {
    std::error_code ec;
    fs::path canonical = fs::canonical(root, ec);
    if (ec || !fs::is_regular_file(canonical / "index.html")) {
        throw std::runtime_error("--web " + root + " is not a folder with the browser game's index.html");
    }
    root_ = canonical.string();
}

bool StaticFiles::Serves(const std::string& target) const {
    std::string path = target.substr(0, target.find_first_of("?#"));
    return path.rfind(prefix_, 0) == 0 || path == prefix_.substr(0, prefix_.size() - 1);
}

Response StaticFiles::Handle(const Request& req) const {
    Response r;
    r.route = prefix_ + "*";
    std::string path = req.target.substr(0, req.target.find_first_of("?#"));
    // Of the targets Serves accepts, only the prefix without its last '/' is shorter than the
    // prefix.
    if (path.size() < prefix_.size()) {
        // "/play": the page's relative addresses need the folder's slash.
        r.status = 301;
        r.contentType.clear();
        r.headers.emplace_back("Location", prefix_);
        return r;
    }
    if (req.method != "GET" && req.method != "HEAD") {
        r = Plain(405, "only GET and HEAD are served here\n");
        r.headers.emplace_back("Allow", "GET, HEAD");
        r.route = prefix_ + "*";
        return r;
    }
    auto decoded = Decode(path.substr(prefix_.size()));
    // A decoded "%00" would end the path early in the system calls that take C strings.
    if (!decoded || decoded->find('\0') != std::string::npos) {
        r = Plain(400, "bad path\n");
        r.route = prefix_ + "*";
        return r;
    }
    std::error_code ec;
    // relative_path drops a leading '/', since joining an absolute path would replace the root.
    // weakly_canonical resolves ".." and links even when the last parts do not exist.
    fs::path file = fs::weakly_canonical(fs::path(root_) / fs::path(*decoded).relative_path(), ec);
    if (!ec && Inside(root_, file) && fs::is_directory(file, ec)) file /= "index.html";
    // Symbolic links are followed only to where they lead inside the folder.
    fs::path real = ec ? fs::path() : fs::canonical(file, ec);
    // Checked a second time because the index.html added above may itself be a link. A path
    // outside the folder gets the same 404 as a missing one.
    if (ec || !Inside(root_, real) || !fs::is_regular_file(real, ec)) {
        r = Plain(404, "not found\n");
        r.route = prefix_ + "*";
        return r;
    }
    std::ifstream in(real, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    // A failed open ends here too. An empty file sets the fail bit on body, not on in, so it is
    // still served with 200.
    if (!in.good() && !in.eof()) {
        r = Plain(500, "the file could not be read\n");
        r.route = prefix_ + "*";
        return r;
    }
    r.status = 200;
    r.contentType = TypeOf(real.extension().string());
    if (req.method == "GET") r.body = body.str();
    // Always revalidated: the game's service worker, not the HTTP cache, keeps it for offline play.
    r.headers.emplace_back("Cache-Control", "no-cache");
    // Browsers limit a worker to its script's own folder unless this header widens the scope, here
    // to the whole prefix.
    if (real.filename() == "sw.js") r.headers.emplace_back("Service-Worker-Allowed", prefix_);
    return r;
}

}  // namespace server
