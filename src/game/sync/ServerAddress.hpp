#pragma once
// The class server's address as a parent or teacher types it ("192.168.1.20:8443",
// "https://school.example:8443", "127.0.0.1:8080"), made into the base URL every request starts
// with. Plain HTTP only to a loopback address: anything that leaves the machine goes over HTTPS.
#include <string>
#include <string_view>

namespace classsync {

struct ServerAddress {
    /// "https://host:port" or "http://127.0.0.1:port", no trailing slash; empty when refused.
    std::string base;
    bool https = false;
    /// Why the address was refused (an English sentence for the log); "" when it was taken.
    std::string problem;
    bool Ok() const { return problem.empty(); }
};

/// Without a scheme a loopback address means http and any other https. The port is required for
/// http and defaults to 443 for https.
ServerAddress ParseServerAddress(std::string_view typed);

/// 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view host);

}  // namespace classsync
