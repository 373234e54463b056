// Parsing and checking the service's options; the token comparison over digests, so neither the
// position of the first difference nor the token's length shows in the time taken.
#include "serve_options.h"

#include <fstream>

#include "host_json.h"
#include "sha256.h"

namespace serve {

using cli::FailAt;

namespace {

// Parses and checks the serve command's options (the listen address, the loopback test, durations
// and the token file), and bad input fails through FailAt with the option's name. Digit checks
// stop at nine characters, so the later stoi and stoll calls stay in range. TokenMatches hashes
// both texts to SHA-256 digests and folds the digests together, so each call takes 32 steps,
// whatever the token lengths.
bool AllDigits(const std::string &text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string Trimmed(const std::string &text) {
    const char *blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    // Keeps the text from the first to the last non-blank character, so a token line of only
    // spaces counts as empty.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

TListenAddress ParseListenAddress(const std::string &text) {
    const std::string place = "--listen";
    // The last colon is taken so that IPv6 colons stay in the host: "[::1]:8080" gives host "::1"
    // once the brackets are stripped, and port 8080.
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) FailAt(place, "ADDRESS:PORT, not \"" + text + "\"");
    TListenAddress address{text.substr(0, colon), 0};
    std::string port = text.substr(colon + 1);
    if (address.host.size() >= 2 && address.host.front() == '[' && address.host.back() == ']')
        address.host = address.host.substr(1, address.host.size() - 2);
    if (address.host.empty()) FailAt(place, "the address is missing in \"" + text + "\"");
    if (!AllDigits(port) || std::stoi(port) > 65535) FailAt(place, "the port is 0..65535, not \"" + port + "\"");
    address.port = std::stoi(port);
    return address;
}

bool IsLoopbackHost(const std::string &host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8, written as a dotted quad.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

std::chrono::seconds ParseDuration(const std::string &text, const std::string &place) {
    static const std::pair<char, long long> kUnits[] = {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};
    std::string digits = text;
    long long unit = 1;
    // A trailing unit letter is removed and sets the multiplier, and text with no letter is plain
    // seconds: "7d" gives 7 × 86400 = 604800 seconds.
    for (const auto &[suffix, seconds] : kUnits)
        if (!text.empty() && text.back() == suffix) {
            digits = text.substr(0, text.size() - 1);
            unit = seconds;
        }
    if (!AllDigits(digits) || std::stoll(digits) == 0)
        FailAt(place, "a positive duration such as 7d, 12h, 30m or 45s, not \"" + text + "\"");
    return std::chrono::seconds(std::stoll(digits) * unit);
}

std::string ReadTokenFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) FailAt("--token-file", path + " cannot be read");
    std::string line;
    std::getline(file, line);
    std::string token = Trimmed(line);
    if (token.empty()) FailAt("--token-file", path + " holds no token on its first line");
    return token;
}

bool TokenMatches(const std::string &authorization, const std::string &token) {
    static const std::string kScheme = "Bearer ";
    std::string given = authorization.rfind(kScheme, 0) == 0 ? authorization.substr(kScheme.size()) : std::string();
    auto a = Sha256(given), b = Sha256(token);
    // A missing Bearer prefix or an empty value always fails.
    unsigned difference = given.empty() ? 1u : 0u;
    // Every byte pair is XORed and ORed in with no early exit, so the time taken does not show
    // where the digests differ.
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace serve
