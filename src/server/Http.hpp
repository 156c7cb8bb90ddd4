#pragma once
// A request and a response as the API sees them, apart from the transport that carried them, so the
// routes run the same behind plain HTTP, TLS or a test's direct call.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct Request {
    std::string method;
    /// The path and query as sent ("/api/v1/health").
    std::string target;
    /// Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
    /// The peer's address, for rate limits (never logged).
    std::string peer;

    /// The header's value, or "" when absent.
    const std::string& Header(const std::string& lowerName) const;
    /// The value of the cookie `name` in the Cookie header, or "" when absent.
    std::string Cookie(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    /// The route's pattern ("/api/v1/children/{id}"): what the log shows instead of the target, whose
    /// ids and codes it must not hold.
    std::string route;
};

}  // namespace server
