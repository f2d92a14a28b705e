// A small web service for the HTTP tests: on 127.0.0.1, a free port, every
// kind of answer a client must survive. The first path segment names the case;
// the rest of the path (the client's own "/link" or "/balance?...") is ignored
// except by "echo". Prints "port N" on stdout once it listens; the test that
// started it ends it by its process id.
//
//   bad_server                      plain HTTP
//   bad_server --tls NAME CERT_OUT  HTTPS with a fresh self-signed certificate for
//                                   NAME (an IP address or a host name), written to
//                                   CERT_OUT so a client may trust it
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

void json(httplib::Response& res, const std::string& body, int status = 200) {
    res.status = status;
    res.set_content(body, "application/json");
}

std::string ok_body(const std::string& user_id, long long balance) {
    return Json{{"ok", true}, {"user_id", user_id}, {"balance", balance}}.dump();
}

// The path's segments after the leading slash.
std::vector<std::string> segments(const std::string& path) {
    std::vector<std::string> out;
    std::size_t from = 1;
    while (from <= path.size()) {
        const std::size_t slash = path.find('/', from);
        out.push_back(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return out;
}

// What the "rec" case has seen, for "seen" to tell.
std::mutex seen_mutex;
Json seen = Json::array();

void answer(const httplib::Request& req, httplib::Response& res) {
    const auto seg = segments(req.path);
    const std::string c = seg.empty() ? "" : seg[0];
    const std::string arg = seg.size() > 1 ? seg[1] : "";
    if (c == "bal") return json(res, ok_body("oskrel-7", std::stoll(arg)));
    if (c == "nouser") return json(res, Json{{"ok", true}, {"balance", std::stoll(arg)}}.dump());
    if (c == "size") return json(res, std::string(std::stoul(arg), 'x'));
    if (c == "slow") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(arg)));
        return json(res, ok_body("oskrel-7", 5));
    }
    if (c == "rec") {  // answers as "bal/5" and keeps what it was sent
        std::lock_guard lock(seen_mutex);
        seen.push_back({{"method", req.method},
                        {"target", req.target},
                        {"body", req.body},
                        {"content_type", req.get_header_value("Content-Type")}});
        return json(res, ok_body("oskrel-7", 5));
    }
    if (c == "seen") {
        std::lock_guard lock(seen_mutex);
        return json(res, seen.dump());
    }
    if (c == "echo") {
        const Json e{{"ok", true},
                     {"user_id", "echo"},
                     {"balance", 0},
                     {"method", req.method},
                     {"target", req.target},
                     {"body", req.body},
                     {"content_type", req.get_header_value("Content-Type")},
                     {"headers", Json(req.headers.size())}};
        return json(res, e.dump());
    }
    if (c == "silent") {  // accepts, then says nothing at all
        for (int i = 0; i < 600; ++i) std::this_thread::sleep_for(100ms);
        return json(res, ok_body("late", 1));
    }
    if (c == "drip") {  // an answer that never ends, one byte at a time
        res.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
            static const char start[] = "{\"ok\":true,\"balance\":5";
            if (!sink.write(start, std::strlen(start))) return false;
            for (int i = 0; i < 600 && sink.is_writable(); ++i) {
                std::this_thread::sleep_for(200ms);
                if (!sink.write(" ", 1)) return false;
            }
            return false;
        });
        return;
    }
    if (c == "notjson") return json(res, "<html><body>The hoard is closed.</body></html>");
    if (c == "array") return json(res, R"([{"ok":true,"user_id":"u1","balance":5}])");
    if (c == "string") return json(res, R"("ok")");
    if (c == "empty") return json(res, "");
    if (c == "okmissing") return json(res, R"({"user_id":"u1","balance":5})");
    if (c == "okfalse") return json(res, R"({"ok":false,"balance":5})");
    if (c == "okfalse_error") return json(res, R"({"ok":false,"error":"That code was spent long ago."})");
    if (c == "okstring") return json(res, R"({"ok":"true","user_id":"u1","balance":5})");
    if (c == "huge") return json(res, Json{{"ok", true}, {"user_id", "u1"}, {"balance", 5}, {"pad", std::string(100000, 'x')}}.dump());
    if (c == "truncated") {  // promises more bytes than it sends
        res.set_content_provider(200, "application/json", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;
            static const char part[] = "{\"ok\":true,\"user_id\":\"u1\",\"balance\":5";
            sink.write(part, std::strlen(part));
            return true;
        });
        return;
    }
    if (c == "truncjson") return json(res, R"({"ok":true,"user_id":"u1","bal)");
    if (c == "nonutf8") return json(res, "{\"ok\":true,\"user_id\":\"u\xff\xfe" "1\",\"balance\":5}");
    if (c == "balance_string") return json(res, R"({"ok":true,"user_id":"u1","balance":"120"})");
    if (c == "balance_fraction") return json(res, R"({"ok":true,"user_id":"u1","balance":12.5})");
    if (c == "balance_negative") return json(res, R"({"ok":true,"user_id":"u1","balance":-5})");
    if (c == "balance_huge") return json(res, R"({"ok":true,"user_id":"u1","balance":1e300})");
    if (c == "balance_bool") return json(res, R"({"ok":true,"user_id":"u1","balance":true})");
    if (c == "balance_null") return json(res, R"({"ok":true,"user_id":"u1","balance":null})");
    if (c == "userid_number") return json(res, R"({"ok":true,"user_id":42,"balance":5})");
    if (c == "userid_array") return json(res, R"({"ok":true,"user_id":["u1"],"balance":5})");
    if (c == "error_number") return json(res, R"({"ok":false,"error":404})");
    if (c == "status500ok") return json(res, ok_body("oskrel-7", 7), 500);
    if (c == "status404") return json(res, "Not Found", 404);
    if (c == "redirect_loop") {
        res.status = 302;
        res.set_header("Location", req.target);
        return;
    }
    if (c == "redirect") {  // one hop to a good answer
        res.status = 302;
        res.set_header("Location", "/bal/9/after-redirect");
        return;
    }
    json(res, R"({"ok":false,"error":"no such case"})", 404);
}

// A fresh key and a self-signed certificate naming `name` (IP address or DNS name).
bool make_certificate(const std::string& name, EVP_PKEY*& key, X509*& cert) {
    key = EVP_RSA_gen(2048);
    cert = X509_new();
    if (!key || !cert) return false;
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, subject);
    const bool ip = name.find_first_not_of("0123456789.") == std::string::npos;
    const std::string san = (ip ? "IP:" : "DNS:") + name;
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, san.c_str()},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext) return false;
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    return X509_sign(cert, key, EVP_sha256()) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<httplib::Server> server;
    if (argc == 4 && std::string(argv[1]) == "--tls") {
        EVP_PKEY* key = nullptr;
        X509* cert = nullptr;
        if (!make_certificate(argv[2], key, cert)) return 3;
        FILE* out = std::fopen(argv[3], "w");
        if (!out || !PEM_write_X509(out, cert)) return 3;
        std::fclose(out);
        server = std::make_unique<httplib::SSLServer>(cert, key);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    server->new_task_queue = [] { return new httplib::ThreadPool(48); };
    server->set_read_timeout(30, 0);
    server->set_write_timeout(30, 0);
    // Pages of another origin may call it (the web page's test), JSON posts included.
    server->set_default_headers({{"Access-Control-Allow-Origin", "*"},
                                 {"Access-Control-Allow-Headers", "Content-Type"},
                                 {"Access-Control-Allow-Methods", "GET, POST"}});
    server->Options(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server->Get(".*", answer);
    server->Post(".*", answer);
    const int port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) return 2;
    std::printf("port %d\n", port);
    std::fflush(stdout);
    server->listen_after_bind();
    return 0;
}
