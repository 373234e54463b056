// What the service refuses, each with a JSON message naming the place: 401 without the token,
// 400 for malformed JSON, a wrong type or a bad key, 403 for the service's own methods, 404 for an
// unknown device, method or path, 413 for a body above the limit. And the OpenAPI description in
// the repository names exactly the routes the server has.
#include <fstream>
#include <set>
#include <sstream>

#include "serve_fixture.h"

namespace serve_test {
namespace {

struct ServeRefusalsTest : TServeFixture {
    // The single emulated device KKT1 is added before any test starts the service, so 404s for
    // devices concern other ids.
    ServeRefusalsTest() { AddEmulatedDevice("KKT1"); }
};

TEST_F(ServeRefusalsTest, EachFaultOfARequestHasItsStatusAndPlace) {
    serve::TServiceOptions options;
    // With a limit of 4096 bytes, the 5000-byte body of the last case is over it.
    options.bodyLimit = 4096;
    StartService(options);
    struct Case {
        const char *what;
        std::string path, body, key;
        int status;
        const char *message;  // a part of the error text
    };
    const std::string call = "/devices/KKT1/calls/PrintReceipt";
    json wrongCell = ReceiptBody("x");
    // One cell of an otherwise valid receipt is replaced by a currency value the service refuses,
    // so the error must give the full path down to that cell.
    wrongCell["in"][0]["cells"][0][4] = json{{"cy", "12.34567"}};
    // Each case gives the expected status and a fragment of the error: the parse position for a
    // syntax error, the body path for a type error, the header name for a bad key, the unknown
    // name for a 404, and the method name for a 403. A method name with an encoded space is not
    // taken as a method name at all.
    const Case cases[] = {
        {"syntax", call, R"({"in": [1,)", "", 400, "body:1:"},
        {"not an object", call, "[1, 2]", "", 400, "body: an object"},
        {"unknown key", call, R"({"inputs": []})", "", 400, "unknown key \"inputs\""},
        {"in not a list", call, R"({"in": 5})", "", 400, "body.in: a list"},
        {"timeout type", call, R"({"timeout": "soon"})", "", 400, "body.timeout"},
        {"wrong value deep inside", call, wrongCell.dump(), "", 400, "body.in[0].cells[0][4]"},
        {"key with a blank", call, "{}", "two words", 400, "Idempotency-Key"},
        {"unknown device", "/devices/KKT9/calls/PrintReceipt", "{}", "", 404, "KKT9"},
        {"unknown method", "/devices/KKT1/calls/PrintSomething", "{}", "", 404, "PrintSomething"},
        {"not a method name", "/devices/KKT1/calls/Print%20Receipt", "{}", "", 404, "no method"},
        {"unknown path", "/devices/KKT1/calls", "{}", "", 404, "no such resource"},
        {"life cycle", "/devices/KKT1/calls/Enable", "{}", "", 403, "Enable"},
        {"settings come from the file", "/devices/KKT1/calls/SetSettings", "{}", "", 403, "SetSettings"},
        {"body too large", call, std::string(5000, ' '), "", 413, "4096 bytes"},
    };
    for (const Case &c : cases) {
        httplib::Headers headers;
        // Only a non-empty key becomes a header, so most cases send no Idempotency-Key.
        if (!c.key.empty()) headers.emplace("Idempotency-Key", c.key);
        httplib::Result r = Client().Post(c.path.c_str(), headers, c.body, "application/json");
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        json j = Parse(r);
        EXPECT_NE(j.value("error", "").find(c.message), std::string::npos) << c.what << ": " << r->body;
        // Every refusal, whatever its status, is a JSON object with an "error" string sent with
        // the UTF-8 JSON content type.
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8") << c.what;
    }
    EXPECT_EQ(Get("/devices/KKT9")->status, 404);
    // An empty journal shows that each refusal happened before any command reached the emulated
    // registrar.
    EXPECT_TRUE(Documents("KKT1").empty()) << "no refused request reached the registrar";
}

TEST_F(ServeRefusalsTest, WithATokenEveryRequestMustCarryIt) {
    serve::TServiceOptions options;
    options.token = "s3cret-token";
    StartService(options);
    // Once a token is set, every GET route needs it, /healthz and /openapi.yaml included.
    for (const char *path : {"/healthz", "/devices", "/devices/KKT1", "/openapi.yaml"}) {
        httplib::Result none = Get(path);
        ASSERT_TRUE(none);
        EXPECT_EQ(none->status, 401) << path;
        // A 401 answer names Bearer as the scheme the client should use.
        EXPECT_EQ(none->get_header_value("WWW-Authenticate"), "Bearer");
        httplib::Client c = Client();
        // A token with one extra character is refused, so the comparison covers the whole value
        // and not a prefix.
        c.set_bearer_token_auth("s3cret-token-");
        EXPECT_EQ(c.Get(path)->status, 401) << path;
        c.set_bearer_token_auth("s3cret-token");
        EXPECT_EQ(c.Get(path)->status, 200) << path;
    }
    // Post sends no token here, so the receipt is refused and nothing is journalled.
    EXPECT_EQ(Post("KKT1", "PrintReceipt", ReceiptBody("x"))->status, 401);
    EXPECT_TRUE(Documents("KKT1").empty());
    httplib::Client c = Client();
    c.set_bearer_token_auth("s3cret-token");
    httplib::Result made = c.Post("/devices/KKT1/calls/PrintReceipt", ReceiptBody("x").dump(), "application/json");
    EXPECT_EQ(Parse(made)["result"], true);
    // No log line may contain even the first part of the token.
    for (const std::string &line : LogLines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

// The paths and methods of the OpenAPI file: "  /path:" lines under "paths:", then "    get:" and
// the like beneath each.
std::set<std::pair<std::string, std::string>> DocumentedRoutes(const std::string &yaml) {
    std::set<std::pair<std::string, std::string>> routes;
    std::istringstream lines(yaml);
    bool inPaths = false;
    std::string path;
    for (std::string line; std::getline(lines, line);) {
        // A line starting in column 0 opens a new top-level key. inPaths is true only under
        // "paths:", so entries of other sections are ignored.
        if (!line.empty() && line[0] != ' ') inPaths = line == "paths:";
        if (!inPaths) continue;
        // A path line is indented two spaces, starts with "/" and ends with ":"; substr drops the
        // indent and the colon, so "  /devices/{id}:" gives "/devices/{id}".
        if (line.rfind("  /", 0) == 0 && line.back() == ':') path = line.substr(2, line.size() - 3);
        // A method line is exactly four spaces, a lowercase verb and a colon. It is recorded under
        // the last path seen.
        for (const char *method : {"get", "post", "put", "delete", "patch"})
            if (line == std::string("    ") + method + ":") {
                std::string upper = method;
                // Subtracting 'a' and adding 'A' upper-cases the ASCII letters of the verb, so
                // "get" becomes "GET".
                for (char &ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
                routes.insert({upper, path});
            }
    }
    return routes;
}

TEST_F(ServeRefusalsTest, OpenApiDescriptionNamesTheRoutesTheServerHas) {
    std::ifstream file(KESTREL_OPENAPI_FILE, std::ios::binary);
    std::stringstream yaml;
    yaml << file.rdbuf();
    ASSERT_FALSE(yaml.str().empty());
    std::set<std::pair<std::string, std::string>> served;
    // Routes() is the server's own table, so the comparison fails both for a documented route the
    // server lacks and for a served route the file omits.
    for (const serve::TRoute &r : serve::Routes()) served.insert({r.method, r.path});
    EXPECT_EQ(DocumentedRoutes(yaml.str()), served);
    // Fixing the count at five means a route added to both the table and the file still has to be
    // noticed here.
    EXPECT_EQ(served.size(), 5u);

    StartService();
    httplib::Result description = Get("/openapi.yaml");
    ASSERT_TRUE(description && description->status == 200);
    EXPECT_EQ(description->body, yaml.str()) << "the service gives the file of the repository";
    // Every route answers (with its parameters filled in), none with the catch-all 404.
    for (const serve::TRoute &r : serve::Routes()) {
        std::string path = r.path;
        // "{id}" is 4 characters and "{method}" is 8; they are replaced by the test device and
        // GetDateTime so each route can really be requested.
        if (auto id = path.find("{id}"); id != std::string::npos) path.replace(id, 4, "KKT1");
        if (auto m = path.find("{method}"); m != std::string::npos) path.replace(m, 8, "GetDateTime");
        // Any route that is not GET is exercised as a GetDateTime call on KKT1 with an empty
        // object body.
        httplib::Result res = std::string(r.method) == "GET" ? Get(path) : Post("KKT1", "GetDateTime", json::object());
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << r.method << " " << path << ": " << res->body;
    }
}

}  // namespace
}  // namespace serve_test
