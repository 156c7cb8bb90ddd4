// The server address a parent types: what is taken, what it becomes, and what is refused because
// it would send a child's answers over plain HTTP off the machine.
#include <gtest/gtest.h>

#include "sync/ServerAddress.hpp"

namespace {

struct Case {
    const char* typed;
    const char* base;  // "" when refused
};

TEST(ServerAddress, TakesHostAndPortAndRefusesPlainHttpOffTheMachine) {
    const Case cases[] = {
        {"127.0.0.1:8080", "http://127.0.0.1:8080"},
        {" http://127.0.0.1:8080/ ", "http://127.0.0.1:8080"},
        {"localhost:9000", "http://localhost:9000"},
        {"[::1]:8080", "http://[::1]:8080"},
        {"https://127.0.0.1:8443", "https://127.0.0.1:8443"},
        {"192.168.1.20:8443", "https://192.168.1.20:8443"},
        {"School.Example", "https://school.example:443"},
        {"HTTPS://school.example:8443", "https://school.example:8443"},
        {"http://192.168.1.20:8080", ""},
        {"http://127.0.0.1.example.com:80", ""},
        {"http://127.0.0.1", ""},  // http needs its port
        {"ftp://school.example", ""},
        {"school.example:0", ""},
        {"school.example:65536", ""},
        {"school.example:84x3", ""},
        {"school.example/api", ""},
        {"user@school.example", ""},
        {"[fe80::1]:8443", ""},
        {"", ""},
        {"   ", ""},
        {"-bad.example", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const classsync::ServerAddress a = classsync::ParseServerAddress(c.typed);
        EXPECT_EQ(a.base, c.base);
        EXPECT_EQ(a.Ok(), *c.base != '\0');
        EXPECT_EQ(a.https, std::string(c.base).rfind("https", 0) == 0);
    }
}

}  // namespace
