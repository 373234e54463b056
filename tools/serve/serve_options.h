// What `kestrel serve` is told on its command line, and the checks of it: the address to listen on
// (ADDRESS:PORT, an IPv6 address in brackets), whether that address is the loopback, the access
// token read from its file, the lifetime of idempotency keys ("7d", "12h", "30m", "45s" or plain
// seconds), and the token comparison that takes the same time wherever two tokens differ.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace serve {

struct TServeOptions {
    std::string listen = "127.0.0.1:8787";
    std::string tokenFile;                       // "" none: the service then answers the loopback only
    std::string keyTtl = "7d";
    std::size_t bodyLimit = 1024 * 1024;         // bytes of a request body
};

struct TListenAddress {
    std::string host;
    int port = 0;
};

// Throws cli::TInputError naming the option.
TListenAddress ParseListenAddress(const std::string &text);
bool IsLoopbackHost(const std::string &host);
std::chrono::seconds ParseDuration(const std::string &text, const std::string &place);
// The token: the file's first line without surrounding blanks; it must not be empty.
std::string ReadTokenFile(const std::string &path);
// True when the request's Authorization value is "Bearer <token>"; the time taken does not depend on
// where the texts differ.
bool TokenMatches(const std::string &authorization, const std::string &token);

}  // namespace serve
