/*
 * Sends requests as browser fetches and turns each outcome into an HttpResponse for the owner's
 * completion. request() keeps a Pending in list_ and gives the fetch its address as userData,
 * which leads the callbacks back to it. Nothing completes until poll() runs: it closes finished,
 * overdue and abandoned entries, then calls the completions. The finished flag makes the first
 * outcome final, whether a callback or the deadline set it.
 */
#include "platform/web/page_http.hpp"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>

extern "C" void mk_page_http_abort(unsigned id);

namespace plat {

// Held by unique_ptr so that its address, known to the fetch, stays put when list_ grows or
// erases. body must last as long as the transfer, because the fetch reads it in place.
struct PageHttp::Pending {
    emscripten_fetch_t* fetch = nullptr;
    std::weak_ptr<const void> owner;
    Done done;
    std::string method, body;
    std::vector<std::string> header_texts;
    std::size_t max_body = 0;
    double deadline_ms = 0;
    bool finished = false;
    HttpResponse response;
};

namespace {

using Pending = PageHttp::Pending;

Pending* pending_of(emscripten_fetch_t* f) { return static_cast<Pending*>(f->userData); }

void on_success(emscripten_fetch_t* f) {
    Pending* p = pending_of(f);
    if (p->finished) return;
    p->finished = true;
    // A body of exactly max_body bytes still passes.
    if (f->numBytes > p->max_body) {
        p->response = {HttpResponse::Outcome::NoAnswer, 0, {}, "the answer is larger than " + std::to_string(p->max_body) + " bytes"};
        return;
    }
    p->response.outcome = HttpResponse::Outcome::Answered;
    p->response.status = f->status;
    p->response.body.assign(f->data ? f->data : "", std::size_t(f->numBytes));
}

// Called for an error status (the page's answer is there), a failed transfer (status 0),
// the XHR's time limit, and a close of an unfinished fetch.
void on_error(emscripten_fetch_t* f) {
    Pending* p = pending_of(f);
    if (p->finished) return;
    // A complete answer with an error status, such as 404, counts as Answered and keeps its body.
    // finished must still be false here, or on_success would return at once.
    if (f->readyState == 4 && f->status >= 100 && f->status < 600) {
        on_success(f);
        return;
    }
    p->finished = true;
    p->response = {HttpResponse::Outcome::NoAnswer, 0, {}, f->statusText[0] ? f->statusText : "no answer"};
}

void on_progress(emscripten_fetch_t* f) {
    Pending* p = pending_of(f);
    if (!p->finished && f->dataOffset > p->max_body) {
        p->finished = true;  // poll() stops the transfer
        p->response = {HttpResponse::Outcome::NoAnswer, 0, {}, "the answer is larger than " + std::to_string(p->max_body) + " bytes"};
    }
}

}  // namespace

PageHttp::PageHttp(HttpLimits limits) : limits_(std::move(limits)) {}

PageHttp::~PageHttp() {
    for (auto& p : list_) close(*p);
}

void PageHttp::close(Pending& p) {
    if (!p.fetch) return;
    if (p.fetch->readyState != 4) mk_page_http_abort(p.fetch->id);
    p.finished = true;  // a close of an unfinished fetch calls on_error once more
    emscripten_fetch_close(p.fetch);
    p.fetch = nullptr;
}

bool PageHttp::request(const Object& owner, HttpRequest req, Done done) {
    bool safe = is_acceptable_service_url(req.url);
    // One bad header refuses the whole request: a line break in a name or value would end the
    // header early. The length 3 is spelled out because the set itself contains a null character.
    for (const auto& [name, value] : req.headers)
        for (const std::string* s : {&name, &value})
            safe = safe && !name.empty() && s->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
    if (!safe) {
        // The completion still runs after a false return, but from the next poll(), so the caller
        // is never called back inside request().
        refused_.emplace_back(owner.life(), std::move(done));
        return false;
    }
    auto p = std::make_unique<Pending>();
    p->owner = owner.life();
    p->done = std::move(done);
    p->method = req.method == HttpRequest::Method::Post ? "POST" : "GET";
    p->body = std::move(req.body);
    p->max_body = limits_.max_body;
    p->deadline_ms = emscripten_get_now() + limits_.timeout_s * 1000.0;
    for (auto& [name, value] : req.headers) {
        p->header_texts.push_back(name);
        p->header_texts.push_back(value);
    }
    std::vector<const char*> headers;
    // Pointers are taken only once header_texts is complete, since growing it would move the
    // strings. The list alternates name and value and ends with a null.
    for (const std::string& s : p->header_texts) headers.push_back(s.c_str());
    headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, p->method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = unsigned(limits_.timeout_s * 1000.0);
    attr.requestHeaders = headers.data();
    if (req.method == HttpRequest::Method::Post) {
        attr.requestData = p->body.data();
        attr.requestDataSize = p->body.size();
    }
    attr.userData = p.get();
    attr.onsuccess = on_success;
    attr.onerror = on_error;
    attr.onprogress = on_progress;
    p->fetch = emscripten_fetch(&attr, req.url.c_str());
    if (!p->fetch) {
        refused_.emplace_back(owner.life(), std::move(p->done));
        return false;
    }
    list_.push_back(std::move(p));
    return true;
}

void PageHttp::poll() {
    if (list_.empty() && refused_.empty()) return;
    const double now = emscripten_get_now();
    std::vector<std::unique_ptr<Pending>> ready;
    for (auto it = list_.begin(); it != list_.end();) {
        Pending& p = **it;
        const bool abandoned = p.owner.expired();
        // The extra 250 ms lets the XHR's own limit report first. With a 10 s timeout started at
        // 1000 ms, poll() steps in only after 11250.
        if (!abandoned && !p.finished && now > p.deadline_ms + 250) {
            p.finished = true;
            p.response = {HttpResponse::Outcome::NoAnswer, 0, {}, "timed out"};
        }
        if (!abandoned && !p.finished) {
            ++it;
            continue;
        }
        // An abandoned request is closed too, which stops its transfer, but its completion is
        // dropped.
        close(p);
        if (!abandoned) ready.push_back(std::move(*it));
        it = list_.erase(it);
    }
    // Completions may call request() again, so both queues are settled before any runs; a new
    // refusal goes into the emptied refused_ and waits for the next poll().
    auto refused = std::move(refused_);
    refused_.clear();
    for (auto& [owner, done] : refused)
        if (!owner.expired() && done)
            done(HttpResponse{HttpResponse::Outcome::NotStarted, 0, {}, "the request could not be started"});
    // The owner is checked again because an earlier completion in this same poll() may have
    // destroyed it.
    for (auto& p : ready)
        if (!p->owner.expired() && p->done) p->done(p->response);
}

}  // namespace plat
