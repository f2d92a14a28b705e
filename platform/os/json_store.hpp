#pragma once
// JsonStore: one JSON document in the per-user folder (the profile, the
// warband, the gifts), read so that a damaged file never costs the player
// their data:
//
//   name missing                      → no document (the caller uses defaults)
//   name parses as the expected type  → that document
//   otherwise                         → name is renamed aside to
//                                       name.corrupt-<unix seconds> (an earlier
//                                       copy is never replaced), one stderr line
//                                       says so, and name.bak is tried the same
//                                       way; a good backup is also written back
//                                       as name so the next start finds it
//   neither parses                    → no document
// A document of the right type that the store's check refuses (a file naming
// things the program does not know) counts as damaged in the same way.
//
// Saving is Files::write_user: name.tmp, fsync, name.bak, rename, folder fsync.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat {

class Files;
class Clock;

/// The top-level JSON type a store accepts.
enum class JsonType { Object, Array, Any };

struct JsonLoad {
    enum class From { Nothing, File, Backup };
    From from = From::Nothing;          ///< where `doc` came from; Nothing: use the defaults
    nlohmann::json doc;                 ///< the document (null when from is Nothing)
    std::vector<std::string> kept_aside;///< names of the damaged files this load set aside
    bool found() const { return from != From::Nothing; }
};

class JsonStore {
public:
    /// `clock` dates the corrupt copies.
    JsonStore(Files& files, const Clock& clock, std::string name, JsonType expect = JsonType::Object);

    /// A further test of a parsed document: empty when it is good, else what is wrong with
    /// it ("names an unknown key"), said in the stderr line.
    using Check = std::function<std::string(const nlohmann::json&)>;
    void set_check(Check check) { check_ = std::move(check); }

    /// Reads the document as described above.
    JsonLoad load();
    /// Writes the document as compact JSON by atomic replace; false (with a stderr line) when
    /// it failed, the previous file then untouched. Text that is not valid UTF-8 is written
    /// with replacement characters instead of failing.
    bool save(const nlohmann::json& doc);
    bool save(const nlohmann::ordered_json& doc);
    const std::string& name() const { return name_; }

private:
    enum class Read { Missing, Good, Damaged };
    Read read(const std::string& file, nlohmann::json& out, std::string& why) const;
    std::string set_aside(const std::string& file);

    Files& files_;
    const Clock& clock_;
    std::string name_;
    JsonType expect_;
    Check check_;
};

}  // namespace plat
