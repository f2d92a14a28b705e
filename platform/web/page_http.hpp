#pragma once
// PageHttp: plat::Http in a page, on Emscripten's fetch (the browser's XHR).
// The browser verifies TLS and follows redirects with its own limit; this
// client adds the time limit (also kept by the XHR's own timeout), the body
// cap and the owner rule. Fetch callbacks only mark a request finished;
// completions run from poll() on the frame loop. A request in flight is
// aborted in the page before its fetch record is closed, because closing an
// unfinished fetch does not stop the XHR (it would later write into the
// freed record).
#include <memory>
#include <vector>

#include "platform/os/http.hpp"

struct emscripten_fetch_t;

namespace plat {

class PageHttp : public Http {
public:
    explicit PageHttp(HttpLimits limits = {});
    ~PageHttp() override;

    bool request(const Object& owner, HttpRequest request, Done done) override;
    void poll() override;
    std::size_t in_flight() const override { return list_.size(); }

    struct Pending;

private:
    void close(Pending& p);

    HttpLimits limits_;
    std::vector<std::unique_ptr<Pending>> list_;
    std::vector<std::pair<std::weak_ptr<const void>, Done>> refused_;
};

}  // namespace plat
