/*
 * Makes one blocking HTTP or HTTPS request through libcurl and returns what came back. Call sets
 * up the handle, and libcurl passes the received bytes to the two callbacks, which fill the reply
 * through the pointers set as their data. The status is set only after a complete transfer, so a
 * reply with status 0 may still hold part of a body.
 */
#include "ClassServer.hpp"

#include <curl/curl.h>

#include <cctype>
#include <map>

namespace classserver {
namespace {

// Called once per received piece, hence append. Returning any other count makes libcurl abort the
// transfer.
std::size_t Append(char* data, std::size_t size, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// "Set-Cookie: a=b\r\n" is stored as "set-cookie" and "a=b". The status line and the closing blank
// line have no colon and are skipped.
std::size_t Header(char* data, std::size_t size, std::size_t n, void* out) {
    const std::string line(data, size * n);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of("\r\n") + 1);
        static_cast<std::multimap<std::string, std::string>*>(out)->emplace(name, value);
    }
    return size * n;
}

}  // namespace

Reply Call(const std::string& method, const std::string& url, const std::string& body,
           const std::vector<std::string>& headers, const std::string& caFile) {
    Reply reply;
    CURL* curl = curl_easy_init();
    if (!curl) return reply;
    curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
    for (const std::string& h : headers) list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    // libcurl keeps only the pointer, so body must live until the transfer ends.
    if (method != "GET") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    if (curl_easy_perform(curl) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        reply.status = static_cast<int>(status);
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}

}  // namespace classserver
