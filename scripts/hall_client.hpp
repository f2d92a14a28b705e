#pragma once
// HallClient: the game's side of the online hall (server/): runs sent with
// their replay for the hall to check, the global boards with the player's own
// rank, and the best ghosts as run codes. Every request runs on the frame
// loop's HTTP client and answers through a completion, so nothing here ever
// holds up a frame; every answer is checked field by field, and anything that
// is not what the hall sends is a failure with a short text for the screen.
//
// The hall is used only when its address is set: the variable ADDRESS_ENV, or
// the profile's `hall_address` (the settings screen). Empty means offline.
// The install's identity (a random id and the player number the hall gave it)
// lives in "hall.json" in the user folder; runs the hall could not be reached
// for wait in "hall_pending.json" and go with the next contact.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/object.hpp"

namespace plat {
class Http;
class Files;
class Clock;
struct HttpResponse;
}  // namespace plat

namespace mirk {

class CairnelGame;
class SaveData;

/// One row of a hall board.
struct HallRow {
    std::int64_t rank = 0, player = 0, value = 0;
    std::string name;
    bool operator==(const HallRow&) const = default;
};

/// A board as the hall answered it: the top rows, and the player's own row when ranked.
struct HallBoard {
    std::vector<HallRow> rows;
    std::optional<HallRow> you;
};

struct HallGhost {
    std::int64_t rank = 0, distance_m = 0, shards = 0;
    std::string name, run_code;
};

/// A finished run as the hall wants it.
struct HallRun {
    std::string replay;  ///< the recorder's bytes
    std::string run_code;
    std::int64_t distance_m = 0, shards = 0;
    std::string end;  ///< "caught" or "hunt_won"
};

/// An Object: the requests it sends for itself (runs) end with it, never after.
class HallClient : public plat::Object {
public:
    static constexpr const char* ADDRESS_ENV = "MK_HALL";
    static constexpr std::string_view IDENTITY_FILE = "hall.json";
    static constexpr std::string_view PENDING_FILE = "hall_pending.json";
    static constexpr std::size_t MAX_PENDING = 8;
    static constexpr std::size_t MAX_NAME_CHARS = 48;
    static constexpr int BOARD_ROWS = 10;

    static constexpr std::string_view TEXT_SILENT = "The hall is silent. Your own board is shown.";
    static constexpr std::string_view TEXT_GARBLED = "The hall answered in riddles. Your own board is shown.";

    /// The hall's address (no trailing slash), or empty when the game is offline.
    static std::string configured_address(const SaveData& save);
    /// The companion shard service's base: the hall's, when the hall is set and the link's own
    /// variable is not; else the link's own.
    static std::string shard_base(const SaveData& save);

    /// `http` null or `address` empty: offline, every request fails at once (on the next poll
    /// of nothing: the completion runs inside the call).
    HallClient(plat::Http* http, std::string address, plat::Files& files, const plat::Clock& clock);
    bool online() const { return http_ && !address_.empty(); }
    const std::string& address() const { return address_; }
    /// The player number the hall gave this install (after its first entered run).
    std::optional<std::int64_t> player() const { return player_; }

    using Done = std::function<void(bool ok, const std::string& error)>;
    using BoardDone = std::function<void(bool ok, const HallBoard& board, const std::string& error)>;
    using GhostsDone = std::function<void(bool ok, const std::vector<HallGhost>& ghosts, const std::string& error)>;

    /// Sends a run (then any that waited); a run the hall could not be reached for waits for
    /// the next contact. `done` (optional) gets a short text for the screen on failure.
    void submit(const HallRun& run, const std::string& name, Done done = {});
    /// Sends the oldest run that waited, if any (and the next after it is entered).
    void flush_pending();
    /// `board` "distance" or "shards"; `day` "all" or a DateKey.
    void fetch_board(const plat::Object& owner, const std::string& board, const std::string& day, BoardDone done);
    void fetch_ghosts(const plat::Object& owner, const std::string& board, const std::string& day, int count,
                      GhostsDone done);

    /// The run the controller just ended, as a submission.
    static HallRun run_of(const CairnelGame& game);
    /// The display name as sent: one line, no invisible reordering characters, trimmed, at
    /// most MAX_NAME_CHARS code points ("Runner" when nothing is left).
    static std::string hall_name(std::string_view display_name);
    /// Reads a board answer; nullopt when any part of it is not what the hall sends.
    static std::optional<HallBoard> read_board(const std::string& body);
    static std::optional<std::vector<HallGhost>> read_ghosts(const std::string& body);
    std::size_t pending() const { return pending_.size(); }

private:
    void load_identity();
    void save_identity() const;
    void save_pending() const;
    void send(const nlohmann::json& body, Done done);

    plat::Http* http_;
    std::string address_;
    plat::Files& files_;
    const plat::Clock& clock_;
    std::string install_;
    std::optional<std::int64_t> player_;
    std::vector<nlohmann::json> pending_;  ///< submissions that found no answer
    bool flushing_ = false;
};

}  // namespace mirk
