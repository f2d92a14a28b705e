// CurlHttp: the Http client on libcurl's multi interface. Transfers move on
// only inside poll() (curl_multi_perform never blocks), so every completion
// runs on the frame loop's thread.
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "platform/os/http.hpp"

namespace plat {

using SteadyClock = std::chrono::steady_clock;

namespace {

// One request under way. Impl holds it by unique_ptr, so its address stays put while the vector
// grows; curl keeps that raw address as the write target and as the handle's private pointer.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::weak_ptr<const void> owner;
    Http::Done done;
    std::string body;
    std::size_t max_body = 0;
    bool too_big = false;
    SteadyClock::time_point deadline;

    // The easy handle goes first because it still points at the header list, which curl does not
    // copy. It must have left the multi handle before this runs.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

}  // namespace

struct CurlHttp::Impl {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    /// Completions that wait for the next poll: requests that could not start.
    std::vector<std::pair<std::weak_ptr<const void>, Http::Done>> refused;
    std::vector<std::pair<Transfer*, HttpResponse>> finished;  ///< reused by poll()

    // Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
    // last, the order libcurl asks for. Completions still waiting are dropped without being
    // called.
    ~Impl() {
        for (auto& t : transfers) curl_multi_remove_handle(multi, t->easy);
        transfers.clear();
        if (multi) curl_multi_cleanup(multi);
    }
};

namespace {

// curl calls this from inside curl_multi_perform for each piece of the body. With max_body 10 and
// 8 bytes held, a piece of 2 is kept, while a piece of 3 would make 11, so it sets too_big and
// ends the transfer.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->body.size() + n > t->max_body) {
        t->too_big = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

// A line break in a name or value would start another header line, and a NUL would cut the C
// string handed to curl short. An empty string passes, so request() tests for empty names itself.
bool header_is_safe(std::string_view s) {
    for (char c : s)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlHttp::CurlHttp(HttpLimits limits) : limits_(std::move(limits)) {}

CurlHttp::~CurlHttp() { delete impl_; }

// Refused requests that wait for the next poll are not counted.
std::size_t CurlHttp::in_flight() const { return impl_ ? impl_->transfers.size() : 0; }

// True when curl has taken the request, false when it was refused. In both cases the completion is
// left to poll(), so it never runs before this call returns.
bool CurlHttp::request(const Object& owner, HttpRequest req, Done done) {
    if (!impl_) {
        global_init();
        impl_ = new Impl;
        impl_->multi = curl_multi_init();
    }
    auto refuse = [&] {
        impl_->refused.emplace_back(owner.life(), std::move(done));
        return false;
    };
    if (!impl_->multi || !is_acceptable_service_url(req.url)) return refuse();
    for (const auto& [name, value] : req.headers)
        if (name.empty() || !header_is_safe(name) || !header_is_safe(value)) return refuse();

    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return refuse();
    t->owner = owner.life();
    t->done = std::move(done);
    t->max_body = limits_.max_body;
    const long timeout_ms = long(limits_.timeout_s * 1000.0);
    // A second time limit, tested by poll() with 250 ms of grace. A limit of 10 s gives curl 10000
    // ms, and poll() gives up on the transfer from 10250 ms on.
    t->deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);

    CURL* e = t->easy;
    const bool https = req.url.size() > 5 && (req.url[4] == 's' || req.url[4] == 'S');
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    // A request and its redirects keep its scheme: one that starts on TLS never leaves it.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http");
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(limits_.max_redirects));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits_.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, limits_.ca_file.c_str());
    // Stops a body whose announced length is over the limit before it is read; on_body catches one
    // that comes without a length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits_.max_body));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Mirkhaven/1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (req.method == HttpRequest::Method::Post) {
        // The size must be set before the body: curl copies that many bytes in the next call, and
        // without a size it would stop at the first NUL. The copy is needed because req ends with
        // this function.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, req.body.c_str());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& [name, value] : req.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    t->headers = curl_slist_append(t->headers, "Expect:");  // small bodies go at once
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    // refuse() takes the completion from done, so it is moved back there first. Returning then
    // destroys the Transfer and frees its handle and headers.
    if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
        done = std::move(t->done);
        return refuse();
    }
    impl_->transfers.push_back(std::move(t));
    return true;
}

// Works in a fixed order: drop the transfers of dead owners, let curl move data, collect results,
// take them out of the lists, run the completions.
void CurlHttp::poll() {
    if (!impl_ || (impl_->transfers.empty() && impl_->refused.empty())) return;
    Impl& m = *impl_;
    auto& list = m.transfers;

    // Requests whose owner is gone are stopped; their completions never run.
    std::erase_if(list, [&](const std::unique_ptr<Transfer>& t) {
        if (!t->owner.expired()) return false;
        // Erasing the entry destroys the easy handle, so it has to leave the multi handle first.
        curl_multi_remove_handle(m.multi, t->easy);
        return true;
    });

    m.finished.clear();
    if (!list.empty()) {
        int running = 0;
        curl_multi_perform(m.multi, &running);
        int queued = 0;
        // A message is valid only until its handle is removed from the multi handle, so results
        // are gathered here and the handles are removed in a later loop.
        while (CURLMsg* msg = curl_multi_info_read(m.multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            HttpResponse r;
            if (msg->data.result == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                // Any HTTP status counts as an answer, 404 and 500 included; NoAnswer is for
                // transfers that curl itself reports as failed or that run out of time.
                r.outcome = HttpResponse::Outcome::Answered;
                r.status = int(status);
                r.body = std::move(t->body);
            } else {
                r.outcome = HttpResponse::Outcome::NoAnswer;
                // When on_body stops a transfer, curl reports a plain write error, so too_big is
                // what tells that the size was the reason.
                r.error = t->too_big || msg->data.result == CURLE_FILESIZE_EXCEEDED
                              ? "the answer is larger than " + std::to_string(limits_.max_body) + " bytes"
                              : curl_easy_strerror(msg->data.result);
            }
            m.finished.emplace_back(t, std::move(r));
        }
        // curl keeps its own time limit; this one holds even if a transfer stalls inside it.
        const auto now = SteadyClock::now();
        for (auto& t : list) {
            if (now < t->deadline + std::chrono::milliseconds(250)) continue;
            // A transfer may finish in the same poll in which its deadline passes; it then keeps
            // the result curl gave and is not listed a second time.
            bool listed = false;
            for (auto& f : m.finished) listed = listed || f.first == t.get();
            if (!listed) m.finished.emplace_back(t.get(), HttpResponse{HttpResponse::Outcome::NoAnswer, 0, {}, "timed out"});
        }
    }

    // Take everything out of the lists before any completion runs: a completion may start
    // new requests (they wait for the next poll) or free other owners.
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> ready;
    for (auto& [t, r] : m.finished) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            // The raw pointer only identifies the entry; ownership moves to ready, which keeps the
            // Transfer alive until its completion has run. The erase invalidates the iterator,
            // hence the break.
            if (it->get() != t) continue;
            curl_multi_remove_handle(m.multi, t->easy);
            ready.emplace_back(std::move(*it), std::move(r));
            list.erase(it);
            break;
        }
    }
    m.finished.clear();
    auto refused = std::move(m.refused);
    m.refused.clear();

    // Owners are tested again right before each call, since an earlier completion in this same
    // poll may have freed them.
    for (auto& [owner, done] : refused)
        if (!owner.expired() && done)
            done(HttpResponse{HttpResponse::Outcome::NotStarted, 0, {}, "the request could not be started"});
    for (auto& [t, r] : ready)
        if (!t->owner.expired() && t->done) t->done(r);
}

}  // namespace plat
