// libFuzzer target for the answers of the companion shard service: the first
// byte picks the request (link or balance) and the transport outcome, the rest
// is the answer's body. Whatever the body, its completion runs exactly once,
// only a valid answer pays, and the profile it pays into stays sound.
#include <cstdint>
#include <cstdlib>

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "platform/os/http.hpp"
#include "scripts/shard_link.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/scripts/profile_checks.hpp"

using namespace mirk;

namespace {

/// Answers every request with the fuzzer's bytes on the next poll.
class ScriptedHttp : public plat::Http {
public:
    plat::HttpResponse answer;
    bool request(const plat::Object&, plat::HttpRequest, Done done) override {
        pending_ = std::move(done);
        return true;
    }
    void poll() override {
        if (auto done = std::move(pending_)) {
            pending_ = {};
            done(answer);
        }
    }
    std::size_t in_flight() const override { return pending_ ? 1 : 0; }

private:
    Done pending_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using Outcome = plat::HttpResponse::Outcome;
    ScriptedHttp http;
    http.answer.outcome = data[0] % 8 == 0 ? Outcome::NoAnswer : data[0] % 8 == 1 ? Outcome::NotStarted : Outcome::Answered;
    http.answer.status = (data[0] & 0x10) ? 500 : 200;
    http.answer.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool link = data[0] & 0x20;

    const fuzz::fs::path user = fuzz::fresh_dir("user");
    plat::Files files(user, {fuzz::fs::path(MK_SOURCE_DIR)});
    plat::ManualClock clock;
    SaveData profile(files, clock);
    profile.load_game();
    profile.linked_oskrel_id = link ? "" : "hoard-1";
    profile.last_synced_shards = 40;
    const std::int64_t before = profile.bone_shards;

    ShardLink client(&http, "https://lorewell.example/api/shards");
    plat::Object owner;
    int calls = 0;
    bool ok = false;
    std::int64_t balance = 0;
    std::string user_id;
    if (link) {
        client.redeem(owner, "ABC123", [&](bool good, const std::string& id, std::int64_t b, const std::string&) {
            ++calls, ok = good, user_id = id, balance = b;
        });
    } else {
        client.fetch_balance(owner, "hoard-1", [&](bool good, std::int64_t b, const std::string&) {
            ++calls, ok = good, balance = b;
        });
    }
    http.poll();
    http.poll();
    if (calls != 1) fuzz::fail("the completion ran " + std::to_string(calls) + " times");
    if (!ok && (balance != 0 || !user_id.empty())) fuzz::fail("a failed answer carried a payment");
    if (ok) {
        if (balance < 0 || balance > ShardLink::MAX_BALANCE) fuzz::fail("a balance out of range passed: " + std::to_string(balance));
        ShardLink::apply_server_balance(profile, link ? user_id : "hoard-1", balance);
    }
    if (!ok && profile.bone_shards != before) fuzz::fail("a failed answer changed the shards");
    fuzz::expect_sound(test::profile_problems(profile), "after the answer");
    return 0;
}
