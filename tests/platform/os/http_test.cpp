// The HTTP client against a real web service on 127.0.0.1 (tests/http_server).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "http_server/server_process.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/os/http.hpp"
#include "platform/os/scratch_dir.hpp"

using namespace plat;
using mk_test::BadServer;
using mk_test::ScratchDir;
using Outcome = HttpResponse::Outcome;
using SteadyClock = std::chrono::steady_clock;

namespace {

// The user folder lies inside the scratch folder, so the ScratchDir has to outlive the host built
// from these options. The time limit is shortened to 2 s by default to keep the failing cases
// quick.
HeadlessOptions options(const ScratchDir& dir, double timeout_s = 2.0) {
    HeadlessOptions o;
    o.user_dir = dir / "user";
    o.manual_clock = true;
    o.capture_output = true;
    o.http_limits.timeout_s = timeout_s;
    return o;
}

// The completion writes here through a reference, so a Result must stay at the same address until
// its request has ended or its owner is gone. Counting the calls shows a completion that never ran
// as well as one that ran twice.
struct Result {
    int calls = 0;
    HttpResponse response;
    double seconds = 0;  ///< from the request to its completion
};

// Steps the host (a millisecond apart) until `done` holds or `limit_s` of real time passed.
template <class F>
void step_until(HeadlessHost& host, F done, double limit_s = 30) {
    // The limit only keeps a broken client from hanging the test. Running out of time is not
    // reported here, so callers must check the outcome afterwards.
    const auto end = SteadyClock::now() + std::chrono::duration<double>(limit_s);
    while (!done() && SteadyClock::now() < end) {
        host.step();
        // The pause lets real time pass for the server and the transfer, since stepping alone
        // would just spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Starts a GET owned by `owner` that records into `out`.
bool get(HeadlessHost& host, const Object& owner, const std::string& url, Result& out) {
    // The time is taken before the request is made, so the measured seconds include starting it.
    const auto start = SteadyClock::now();
    // `out` is captured by reference because the caller reads it later, and `start` by value
    // because this function returns before the completion runs. The result is request()'s own:
    // false when the request could not start, although the completion still comes.
    return host.http().request(owner, {HttpRequest::Method::Get, url, {}, {}}, [&out, start](const HttpResponse& r) {
        ++out.calls;
        out.response = r;
        out.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    });
}

// A service on 127.0.0.1 and a headless host with a 2 s time limit.
class HttpServed : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so no test goes on with a
    // server that has no port.
    void SetUp() override { ASSERT_GT(server.port(), 0); }
    // The order of the members matters. The host is built from `dir`, so `dir` comes first, and
    // destruction runs backwards: the owner goes while the host still exists, and the host goes
    // before its folder and the server.
    BadServer server;
    ScratchDir dir;
    HeadlessHost host{options(dir)};
    Object owner;
};

}  // namespace

TEST(HttpTest, TheLimitsAreFifteenSecondsSixtyFourKibibytesAndFiveRedirects) {
    // These are the defaults; the other tests replace the time limit or the authority file through
    // options().
    const HttpLimits limits;
    EXPECT_DOUBLE_EQ(limits.timeout_s, 15.0);
    EXPECT_EQ(limits.max_body, 65536u);
    EXPECT_EQ(limits.max_redirects, 5);
    EXPECT_TRUE(limits.ca_file.empty());  // the system's authorities
}

// All requests are started together on one host, so the ones that run into the time limit wait
// side by side and the test takes about as long as a single limit.
TEST(HttpTest, EveryKindOfAnswerEndsAsTheClientRulesSay) {
    BadServer server;
    ASSERT_GT(server.port(), 0);
    ScratchDir dir;
    HeadlessHost host(options(dir, 2.0));
    Object owner;
    struct Case {
        const char* path;
        Outcome outcome;
        int status;             ///< when answered
        const char* body_part;  ///< when answered: a piece of the body
    };
    // The checks after the loop pick rows by position: index 6 is the body one byte over the cap
    // and index 10 is the silent server. A row inserted above them means changing those numbers.
    const Case cases[] = {
        {"/bal/5/balance?user_id=u", Outcome::Answered, 200, "\"balance\":5"},
        {"/status500ok/link", Outcome::Answered, 500, "\"ok\":true"},  // a status is reported, not judged
        {"/status404/x", Outcome::Answered, 404, "Not Found"},
        {"/notjson/link", Outcome::Answered, 200, "<html>"},          // the transport is fine
        {"/redirect/link", Outcome::Answered, 200, "\"balance\":9"},  // one hop is followed
        {"/size/65536", Outcome::Answered, 200, "xxxx"},              // exactly the cap
        {"/size/65537", Outcome::NoAnswer, 0, ""},                    // one byte over
        {"/huge/link", Outcome::NoAnswer, 0, ""},
        {"/truncated/link", Outcome::NoAnswer, 0, ""},
        {"/redirect_loop/link", Outcome::NoAnswer, 0, ""},
        {"/silent/link", Outcome::NoAnswer, 0, ""},
        {"/drip/link", Outcome::NoAnswer, 0, ""},
    };
    // The vector gets its full size at once because each completion holds a reference to its
    // element, and growing the vector would move them.
    std::vector<Result> results(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        ASSERT_TRUE(get(host, owner, server.url(cases[i].path), results[i])) << cases[i].path;
    // No frame has been stepped yet, so even a request that was answered at once still counts as
    // in flight.
    EXPECT_EQ(host.http().in_flight(), std::size(cases));
    step_until(host, [&] { return host.http().in_flight() == 0; });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        const Result& r = results[i];
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.response.outcome, cases[i].outcome) << r.response.error;
        // Nothing outlives the time limit (2 s here), with a frame's slack.
        EXPECT_LT(r.seconds, 2.5);
        if (cases[i].outcome == Outcome::Answered) {
            EXPECT_EQ(r.response.status, cases[i].status);
            EXPECT_NE(r.response.body.find(cases[i].body_part), std::string::npos) << r.response.body.substr(0, 80);
        } else {
            // Bytes that did arrive, as with the truncated or the oversized answer, must not be
            // handed on as if they were the whole body.
            EXPECT_TRUE(r.response.body.empty());
            EXPECT_FALSE(r.response.error.empty());
        }
    }
    EXPECT_EQ(results[6].response.error, "the answer is larger than 65536 bytes");
    EXPECT_GT(results[10].seconds, 1.9);  // the silent server was waited for, up to the limit
}

TEST(HttpTest, AServerThatNeverAnswersIsGivenUpAfterFifteenSeconds) {
    BadServer server;
    ASSERT_GT(server.port(), 0);
    ScratchDir dir;
    HeadlessOptions o = options(dir);
    // An empty initializer puts every limit back to its default, which undoes the 2 s set by
    // options().
    o.http_limits = {};  // the real limits
    HeadlessHost host(std::move(o));
    Object owner;
    Result r;
    ASSERT_TRUE(get(host, owner, server.url("/silent/link"), r));
    // The 20 s allowed here must stay above the 15.5 s checked below, or the loop would end before
    // the client gives up.
    step_until(host, [&] { return r.calls > 0; }, 20);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.response.outcome, Outcome::NoAnswer);
    EXPECT_GT(r.seconds, 14.9);
    EXPECT_LT(r.seconds, 15.5);
}

TEST(HttpTest, NothingListeningIsNoAnswer) {
    int port = 0;
    {
        // Starting a server and ending it again yields a port number that was in use a moment ago
        // and now has no listener. The number is copied out before the server goes.
        BadServer gone;
        port = gone.port();
    }  // ended: its port refuses connections now
    ASSERT_GT(port, 0);
    ScratchDir dir;
    HeadlessHost host(options(dir));
    Object owner;
    Result r;
    ASSERT_TRUE(get(host, owner, "http://127.0.0.1:" + std::to_string(port) + "/bal/5", r));
    step_until(host, [&] { return r.calls > 0; });
    EXPECT_EQ(r.response.outcome, Outcome::NoAnswer);
    // A refused connection has to be reported when it happens, not after the 2 s limit.
    EXPECT_LT(r.seconds, 1.0);
}

TEST_F(HttpServed, CompletionsRunFromTheFrameLoopOnlyAndExactlyOnce) {
    Result r;
    ASSERT_TRUE(get(host, owner, server.url("/bal/3"), r));
    // Only real time passes here. Without a step the completion must stay undelivered, however
    // long the answer has been waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the answer is there by now
    EXPECT_EQ(r.calls, 0);  // nothing moves between frames
    step_until(host, [&] { return r.calls > 0; });
    // Ten further frames give a second delivery the chance to show up.
    host.step(10);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.response.outcome, Outcome::Answered);
}

TEST_F(HttpServed, ARequestDiesWithItsOwnerAndItsCompletionNeverRuns) {
    Result kept, dropped;
    Object& keeper = owner;
    // This owner is on the heap so that it can be destroyed in the middle of its request, while
    // the fixture's owner lives on.
    auto doomed = std::make_unique<Object>();
    ASSERT_TRUE(get(host, *doomed, server.url("/slow/300"), dropped));
    ASSERT_TRUE(get(host, keeper, server.url("/slow/300"), kept));
    // One frame with both owners alive comes first, so the owner dies after the client has had a
    // step with its request.
    host.step();
    doomed.reset();
    host.step();
    EXPECT_EQ(host.http().in_flight(), 1u);  // the abandoned transfer is stopped at once
    step_until(host, [&] { return kept.calls > 0; });
    // Both requests ask for the same delay, so once the kept one has ended the dropped one would
    // have ended too. The extra frames would reveal a late completion.
    host.step(5);
    EXPECT_EQ(kept.calls, 1);
    EXPECT_EQ(dropped.calls, 0);
}

TEST(HttpTest, ARequestThatCannotStartSaysSoOnTheNextFrame) {
    ScratchDir dir;
    HeadlessHost host(options(dir));
    Object owner;
    // The last request has an acceptable address but a line break inside a header value, which
    // would end that header and begin another one on the wire.
    const HttpRequest bad[] = {
        {HttpRequest::Method::Get, "ftp://127.0.0.1/file", {}, {}},
        {HttpRequest::Method::Get, "http://example.org/api", {}, {}},  // plain HTTP off this machine
        {HttpRequest::Method::Get, "not an address", {}, {}},
        {HttpRequest::Method::Post, "https://example.org/api", {{"X-Evil", "a\r\nHost: b"}}, "{}"},
    };
    std::vector<Result> results(std::size(bad));
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        // A false result does not replace the completion: the caller still gets exactly one, with
        // the outcome NotStarted. The capture binds the element itself, not the loop index.
        EXPECT_FALSE(host.http().request(owner, bad[i], [&r = results[i]](const HttpResponse& resp) {
            ++r.calls;
            r.response = resp;
        }));
        EXPECT_EQ(results[i].calls, 0);  // never inside request()
    }
    // A single frame has to deliver all four refusals.
    host.step();
    for (const Result& r : results) {
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.response.outcome, Outcome::NotStarted);
    }
    EXPECT_EQ(host.http().in_flight(), 0u);
}

TEST_F(HttpServed, SendsTheMethodHeadersAndBodyAsGiven) {
    Result post, plain_get;
    // The get() helper sends neither headers nor a body, so the POST is spelled out here.
    host.http().request(owner,
                        {HttpRequest::Method::Post, server.url("/echo/link"), {{"Content-Type", "application/json"}},
                         R"({"code":"XK7Q2M"})"},
                        [&](const HttpResponse& r) { ++post.calls, post.response = r; });
    get(host, owner, server.url("/echo/balance?user_id=a%20b%26c"), plain_get);
    step_until(host, [&] { return post.calls && plain_get.calls; });
    // The echo path answers with a JSON object describing the request as the server received it,
    // so these checks see what really went over the wire.
    const auto p = nlohmann::json::parse(post.response.body);
    EXPECT_EQ(p["method"], "POST");
    EXPECT_EQ(p["target"], "/echo/link");
    EXPECT_EQ(p["body"], R"({"code":"XK7Q2M"})");
    EXPECT_EQ(p["content_type"], "application/json");
    const auto g = nlohmann::json::parse(plain_get.response.body);
    EXPECT_EQ(g["method"], "GET");
    // The escapes must arrive as written. Decoding them would turn %26 into a separator, and
    // encoding them again would turn %20 into %2520.
    EXPECT_EQ(g["target"], "/echo/balance?user_id=a%20b%26c");
    EXPECT_EQ(g["body"], "");
}

// `second` is shared by two requests, the one started first and the one started from inside a
// completion, so it reaches two calls only when the nested request has completed as well.
TEST_F(HttpServed, ACompletionMayStartTheNextRequest) {
    Result second;
    int first = 0;
    get(host, owner, server.url("/bal/1"), second);
    // The nested request begins while the client is delivering completions, so its list of
    // requests has to bear an addition at that moment.
    host.http().request(owner, {HttpRequest::Method::Get, server.url("/bal/2"), {}, {}}, [&](const HttpResponse&) {
        ++first;
        get(host, owner, server.url("/bal/3"), second);
    });
    step_until(host, [&] { return first == 1 && second.calls == 2; });
    EXPECT_EQ(second.calls, 2);
}

TEST(HttpTest, TlsPeersAndHostNamesAreVerified) {
    ScratchDir dir;
    // The scratch folder starts out empty. Each server gets a path in it for its certificate, and
    // the same path later serves as the client's authority file.
    const std::string good_cert = (dir / "good.pem").string(), other_cert = (dir / "other.pem").string();
    BadServer good({"--tls", "127.0.0.1", good_cert});
    BadServer other({"--tls", "elsewhere.invalid", other_cert});  // a certificate for another name
    ASSERT_GT(good.port(), 0);
    ASSERT_GT(other.port(), 0);
    struct Case {
        const char* what;
        std::string ca_file;
        const BadServer* server;
        Outcome outcome;
    };
    // The third row trusts the certificate itself, so the name is the only thing left that can
    // make the connection fail. The second row shows that the same set-up works when the name is
    // right.
    const Case cases[] = {
        {"self-signed, not trusted", "", &good, Outcome::NoAnswer},
        {"trusted, the right name", good_cert, &good, Outcome::Answered},
        {"trusted, another name", other_cert, &other, Outcome::NoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessOptions o = options(dir);
        o.http_limits.ca_file = c.ca_file;
        // The authority file is part of the options a host is built with, so each row needs a host
        // of its own.
        HeadlessHost host(std::move(o));
        Object owner;
        Result r;
        ASSERT_TRUE(get(host, owner, c.server->url("/bal/4", "https"), r));
        step_until(host, [&] { return r.calls > 0; });
        EXPECT_EQ(r.response.outcome, c.outcome) << r.response.error;
    }
}

TEST(HttpTest, ServiceAddressesAreHttpsOrLoopbackHttp) {
    // The loopback rule has to compare the whole host: a longer name that merely begins with the
    // loopback address is refused. The scheme is accepted in capitals too, and spaces and line
    // breaks are refused anywhere in the address.
    const std::map<std::string, bool> cases = {
        {"https://hoard.example/api/shards", true},
        {"HTTPS://hoard.example:8443/api", true},
        {"http://127.0.0.1:8080/api/shards", true},
        {"http://localhost/api", true},
        {"http://[::1]:9/api", true},
        {"http://hoard.example/api", false},          // plain HTTP off this machine
        {"http://127.0.0.1.evil.example/api", false},
        {"http://127.0.0.1@evil.example/api", false},  // a user part hides the real host
        {"https://user@hoard.example/api", false},
        {"https:///api", false},
        {"ftp://hoard.example/", false},
        {"https://hoard.example/a b", false},
        {"https://hoard.example/\n", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(is_acceptable_service_url(url), ok) << url;
}

TEST(HttpTest, PercentEncodingLeavesOnlyTheUnreservedCharacters) {
    EXPECT_EQ(percent_encode("oskrel-7_a.b~c"), "oskrel-7_a.b~c");
    EXPECT_EQ(percent_encode("a b&c=d"), "a%20b%26c%3Dd");
    // The percent sign is encoded as well (%25), so text that already contains escapes comes back
    // unchanged after one decoding.
    EXPECT_EQ(percent_encode("x/y?z#%+"), "x%2Fy%3Fz%23%25%2B");
    EXPECT_EQ(percent_encode("\xc3\xa5"), "%C3%A5");  // å, byte by byte
    // The length is given explicitly because a string built from the bare literal would end at the
    // zero byte.
    EXPECT_EQ(percent_encode(std::string("\0\n", 2)), "%00%0A");
}

TEST(HttpTest, TheServiceBaseComesFromTheEnvironmentWhenItIsAnAcceptableAddress) {
    // The environment belongs to the whole process, so the variable is removed before the first
    // check and again at the end to keep other tests unaffected.
    const char* var = "MK_TEST_SERVICE_BASE";
    ::unsetenv(var);
    EXPECT_EQ(service_base("https://hoard.example/api/shards", var), "https://hoard.example/api/shards");
    ::setenv(var, "http://127.0.0.1:5000/api/shards/", 1);
    // The trailing slash is dropped, so a path that begins with a slash can be appended without
    // doubling it.
    EXPECT_EQ(service_base("https://hoard.example/api/shards", var), "http://127.0.0.1:5000/api/shards");
    ::setenv(var, "http://evil.example/api/shards", 1);  // refused, with a line on stderr
    // An unacceptable value falls back to the built-in address instead of leaving the service
    // without one.
    EXPECT_EQ(service_base("https://hoard.example/api/shards", var), "https://hoard.example/api/shards");
    ::unsetenv(var);
}
