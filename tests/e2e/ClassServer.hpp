#pragma once
// The real flashcards-server for the device's sync tests, started as the server's own tests start it
// (servertest::ServerProcess: a temp data folder, 127.0.0.1 port 0, stopped by its pid); and a
// blocking HTTP(S) call through libcurl, as the device makes them, for what a teacher does in between.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "server/ServerProcess.hpp"

namespace classserver {

// The server's own tests start it the same way.
using servertest::Exit;
using servertest::TempDir;
using Server = servertest::ServerProcess;
/// Runs the server binary with `args` to its end, `input` on its standard input.
inline Exit Run(const std::vector<std::string>& args, const std::string& input = "") {
    return servertest::RunServer(args, input);
}

struct Reply {
    int status = 0;  // 0: no answer
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
};
/// One request; over https trusting only the PEM file `caFile`.
Reply Call(const std::string& method, const std::string& url, const std::string& body,
           const std::vector<std::string>& headers, const std::string& caFile = "");

}  // namespace classserver
