#include "sync/CurlTransport.hpp"

#include <curl/curl.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include "host/LoopPost.hpp"

#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace classsync {
namespace {

constexpr long kConnectSeconds = 5;
constexpr long kRequestSeconds = 30;

std::string Fingerprint(X509* cert) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!cert || X509_digest(cert, EVP_sha256(), md, &n) != 1) return "";
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        if (i) out += ':';
        out += kHex[md[i] >> 4];
        out += kHex[md[i] & 0x0F];
    }
    return out;
}

std::string Canonical(const std::string& fingerprint) {
    std::string out;
    for (char c : fingerprint)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) return "";
    std::string out;
    if (PEM_write_bio_X509(bio, cert) == 1) {
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        if (n > 0) out.assign(data, static_cast<std::size_t>(n));
    }
    BIO_free(bio);
    return out;
}

// What the verify callback of a joining request checks against, and where it leaves the
// certificate: set on the worker thread around the one transfer that uses it.
struct Pinning {
    std::string expected;  // canonical fingerprint
    std::string pem;       // the accepted certificate
};
thread_local Pinning* tPinning = nullptr;

// At joining nothing is trusted yet but the fingerprint shown with the code: the server's own
// certificate is the one whose fingerprint it is, whatever signed it. The host name is still
// checked by libcurl after the handshake.
int VerifyByFingerprint(int, X509_STORE_CTX* ctx) {
    X509* leaf = X509_STORE_CTX_get0_cert(ctx);
    if (!tPinning || !leaf || Canonical(Fingerprint(leaf)) != tPinning->expected) return 0;
    tPinning->pem = Pem(leaf);
    if (tPinning->pem.empty()) return 0;
    // Its issuer is unknown here, and that is no fault: the fingerprint vouches for it. libcurl
    // reads the chain's verdict after the handshake, so the verdict must say so too.
    X509_STORE_CTX_set_error(ctx, X509_V_OK);
    return 1;
}

CURLcode PinContext(CURL*, void* sslctx, void*) {
    SSL_CTX_set_verify(static_cast<SSL_CTX*>(sslctx), SSL_VERIFY_PEER, VerifyByFingerprint);
    return CURLE_OK;
}

std::size_t Collect(char* data, std::size_t size, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

Reply Perform(const Request& request) {
    Reply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = "libcurl could not start";
        return reply;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    if (!request.bearer.empty())
        headers = curl_slist_append(headers, ("Authorization: Bearer " + request.bearer).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kRequestSeconds);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // No system trust store: the kept certificate, or at joining the fingerprint, is all there is.
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    Pinning pinning;
    if (!request.certificate.empty()) {
        curl_blob blob{const_cast<char*>(request.certificate.data()), request.certificate.size(),
                       CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    } else if (!request.fingerprint.empty()) {
        pinning.expected = Canonical(request.fingerprint);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, PinContext);
        tPinning = &pinning;
    }
    const CURLcode rc = curl_easy_perform(curl);
    tPinning = nullptr;
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        reply.status = static_cast<int>(status);
        reply.certificate = pinning.pem;
    } else {
        reply.status = 0;
        reply.body.clear();
        reply.error = curl_easy_strerror(rc);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

}  // namespace

std::string CertificateFingerprint(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) return "";
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    const std::string out = Fingerprint(cert);
    X509_free(cert);
    return out;
}

// The queue between the game thread and the worker. The worker holds the core alive while it runs;
// the transport's destructor tells it to stop and leaves without waiting for a transfer.
struct CurlTransport::Core {
    std::mutex mutex;
    std::condition_variable work, answered;
    std::deque<std::pair<Request, std::function<void(Reply)>>> jobs;
    std::deque<std::pair<std::function<void(Reply)>, Reply>> replies;
    bool stopping = false;

    void Run() {
        for (;;) {
            std::pair<Request, std::function<void(Reply)>> job;
            {
                std::unique_lock lock(mutex);
                work.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Reply reply = Perform(job.first);
            std::lock_guard lock(mutex);
            if (stopping) return;
            replies.emplace_back(std::move(job.second), std::move(reply));
            answered.notify_all();
            // A loop asleep at rest runs a frame, whose end hands the answer over.
            host::PostToLoop([] {});
        }
    }
};

CurlTransport::CurlTransport() : core_(std::make_shared<Core>()) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    std::thread([core = core_] { core->Run(); }).detach();
}

CurlTransport::~CurlTransport() {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
    core_->work.notify_all();
}

void CurlTransport::Post(Request request, std::function<void(Reply)> done) {
    std::lock_guard lock(core_->mutex);
    core_->jobs.emplace_back(std::move(request), std::move(done));
    core_->work.notify_all();
}

void CurlTransport::Deliver() {
    std::deque<std::pair<std::function<void(Reply)>, Reply>> ready;
    {
        std::lock_guard lock(core_->mutex);
        ready.swap(core_->replies);
    }
    for (auto& [done, reply] : ready) done(std::move(reply));
}

bool CurlTransport::WaitForReply(std::chrono::milliseconds timeout) {
    std::unique_lock lock(core_->mutex);
    return core_->answered.wait_for(lock, timeout, [&] { return !core_->replies.empty(); });
}

}  // namespace classsync
