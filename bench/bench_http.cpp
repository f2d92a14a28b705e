// The HTTP stage's cost per frame: the client's poll() as the frame loop runs
// it, with nothing in flight and with 10 requests in flight to a test service
// on 127.0.0.1 (tests/http_server): ten waiting for an answer that does not
// come, and ten receiving a byte now and then. Frames are 1 ms apart, so the
// transfers move on between them as they would between real frames. Prints
// the median, the 99th percentile and the largest poll.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http_server/server_process.hpp"
#include "platform/os/http.hpp"

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Figures {
    double median_us, p99_us, max_us;
};

Figures measure(plat::Http& http, int frames, bool sleep_between) {
    std::vector<double> us;
    us.reserve(std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = SteadyClock::now();
        http.poll();
        us.push_back(std::chrono::duration<double, std::micro>(SteadyClock::now() - t0).count());
        if (sleep_between) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[us.size() * 99 / 100], us.back()};
}

void print(const char* what, const Figures& f, std::size_t in_flight) {
    std::printf("http stage, %-44s median %8.2f us   p99 %8.2f us   max %8.2f us   (%zu in flight)\n", what,
                f.median_us, f.p99_us, f.max_us, in_flight);
}

}  // namespace

int main() {
    mk_test::BadServer server;
    if (server.port() <= 0) {
        std::fprintf(stderr, "bench_http: the test service did not start\n");
        return 1;
    }
    plat::HttpLimits limits;
    limits.timeout_s = 60;  // nothing ends while it is measured
    plat::CurlHttp http(limits);
    print("nothing in flight", measure(http, 100000, false), http.in_flight());

    for (const char* kind : {"silent", "drip"}) {
        auto owner = std::make_unique<plat::Object>();
        for (int i = 0; i < 10; ++i)
            http.request(*owner, {plat::HttpRequest::Method::Get, server.url(std::string("/") + kind + "/x"), {}, {}},
                         [](const plat::HttpResponse&) {});
        for (int i = 0; i < 200; ++i) {  // connections made, requests sent
            http.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::string what = std::string("10 requests ") + (kind[0] == 's' ? "waiting for an answer" : "receiving a drip");
        print(what.c_str(), measure(http, 3000, true), http.in_flight());
        owner.reset();  // the requests die with their owner
        http.poll();
    }
    return 0;
}
