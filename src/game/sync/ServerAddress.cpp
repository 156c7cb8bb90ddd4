/*
 * Turns a typed server address into a lower-case base URL with an explicit port, or into a refusal
 * with its reason. ParseServerAddress peels the text from the outside in: blanks and trailing
 * slashes, scheme, host, then port. Whether the host is loopback settles the default scheme and
 * whether http is allowed, so the host is checked before either is decided. Nothing is looked up
 * on the network.
 */
#include "sync/ServerAddress.hpp"

#include <cctype>

namespace classsync {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Leaves base empty and fills problem, which is what makes Ok() false.
ServerAddress Refused(std::string why) {
    ServerAddress a;
    a.problem = std::move(why);
    return a;
}

// A colon is not accepted, so a host that still holds one after the port is split off is refused.
bool IsHostName(std::string_view h) {
    if (h.empty() || h.size() > 253) return false;
    for (char c : h)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return false;
    return h.front() != '-' && h.front() != '.';
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
    const std::string h = Lower(host);
    if (h == "localhost" || h == "[::1]" || h == "::1") return true;
    if (h.rfind("127.", 0) != 0) return false;
    int dots = 0, digits = 0;
    for (char c : h) {
        if (c == '.') {
            if (digits == 0) return false;
            ++dots, digits = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c)) && ++digits <= 3) {
        } else {
            return false;
        }
    }
    return dots == 3 && digits > 0;
}

ServerAddress ParseServerAddress(std::string_view typed) {
    std::string_view s = Trim(typed);
    while (!s.empty() && s.back() == '/') s.remove_suffix(1);
    if (s.empty()) return Refused("no server address was given");
    std::string scheme;
    if (const auto at = s.find("://"); at != std::string_view::npos) {
        scheme = Lower(s.substr(0, at));
        s.remove_prefix(at + 3);
        if (scheme != "http" && scheme != "https") return Refused("the address must start with https://");
    }
    if (s.find('/') != std::string_view::npos || s.find('@') != std::string_view::npos)
        return Refused("the address is a host and a port only, such as school.example:8443");
    std::string_view host = s, port;
    if (!s.empty() && s.front() == '[') {
        const auto close = s.find(']');
        if (close == std::string_view::npos) return Refused("the address has an unclosed [");
        host = s.substr(0, close + 1);
        const std::string_view rest = s.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return Refused("the address is not host:port");
        if (!rest.empty()) port = rest.substr(1);
        if (Lower(host) != "[::1]")
            return Refused("of IPv6 addresses only [::1] is taken; use the server's name");
    } else if (const auto colon = s.rfind(':'); colon != std::string_view::npos) {
        // The split is at the last colon, so an unbracketed ::1 leaves ":" as its host and is
        // refused.
        host = s.substr(0, colon);
        port = s.substr(colon + 1);
        if (!IsHostName(host)) return Refused("the server's name is not a host name or an address");
    } else if (!IsHostName(host)) {
        return Refused("the server's name is not a host name or an address");
    }
    const bool loopback = IsLoopbackHost(host);
    if (scheme.empty()) scheme = loopback ? "http" : "https";
    if (scheme == "http" && !loopback)
        return Refused("plain http is only for a server on this computer; a server elsewhere needs https");
    if (port.empty()) {
        if (scheme == "http") return Refused("the address needs its port, such as 127.0.0.1:8080");
        port = "443";
    }
    // The five-character limit keeps value at 99999 or less, so it cannot overflow before the
    // range check.
    long value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || port.size() > 5)
            return Refused("the port is not a number from 1 to 65535");
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return Refused("the port is not a number from 1 to 65535");
    ServerAddress a;
    a.https = scheme == "https";
    a.base = scheme + "://" + Lower(host) + ":" + std::to_string(value);
    return a;
}

}  // namespace classsync
