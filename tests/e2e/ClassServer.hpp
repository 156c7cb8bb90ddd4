#pragma once
// The real flashcards-server for the device's sync tests, started as the server's own tests start it
// (servertest::ServerProcess: a temp data folder, 127.0.0.1 port 0, stopped by its pid); and a
// blocking HTTP(S) call through libcurl, as the device makes them, for what a teacher does in between,
// answering with the server tests' reply type.
#include <sys/types.h>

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

// The server tests' own reply: status 0 for no answer, header names in lower case.
using Reply = servertest::HttpReply;
/// One request through libcurl, as the device makes them; over https trusting only the PEM file
/// `caFile`.
Reply Call(const std::string& method, const std::string& url, const std::string& body,
           const std::vector<std::string>& headers, const std::string& caFile = "");

}  // namespace classserver
