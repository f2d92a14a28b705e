/*
 * Loads and saves one JSON document with a backup to fall back on. load() passes the main file,
 * then the .bak file, through read(), which sorts each into missing, good or damaged; a damaged
 * one goes to set_aside() and the loop moves on. Messages are gathered and written at the end,
 * once the last of them can say what was used instead.
 */
#include "platform/os/json_store.hpp"

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "platform/os/log.hpp"

namespace plat {

JsonStore::JsonStore(Files& files, const Clock& clock, std::string name, JsonType expect)
    : files_(files), clock_(clock), name_(std::move(name)), expect_(expect) {}

// After Damaged, out may still hold the refused document, so use it on Good alone.
JsonStore::Read JsonStore::read(const std::string& file, nlohmann::json& out, std::string& why) const {
    if (!files_.user_exists(file)) return Read::Missing;
    auto text = files_.read_user(file);
    if (!text) {
        why = "cannot be read";
        return Read::Damaged;
    }
    out = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        why = "is not valid JSON";
        return Read::Damaged;
    }
    if (expect_ == JsonType::Object && !out.is_object()) {
        why = "does not hold a JSON object";
        return Read::Damaged;
    }
    if (expect_ == JsonType::Array && !out.is_array()) {
        why = "does not hold a JSON array";
        return Read::Damaged;
    }
    // Runs last, so the check can rely on a parsed document of the expected type.
    if (check_) {
        why = check_(out);
        if (!why.empty()) return Read::Damaged;
    }
    return Read::Good;
}

// Returns the new name, or an empty string when the file was not moved. A name already taken, as
// after two loads in the same second, leads to the suffixes -1, -2 and so on up to -999.
std::string JsonStore::set_aside(const std::string& file) {
    const std::string stem = file + ".corrupt-" + std::to_string(clock_.unix_time());
    for (int n = 0; n < 1000; ++n) {
        std::string aside = n == 0 ? stem : stem + "-" + std::to_string(n);
        if (files_.rename_user_noreplace(file, aside)) return aside;
        if (!files_.user_exists(aside)) break;  // the rename failed for another reason
    }
    return {};
}

JsonLoad JsonStore::load() {
    JsonLoad result;
    std::vector<std::string> lines;  // one per damaged file
    const std::string bak = name_ + ".bak";
    for (const std::string& file : {name_, bak}) {
        nlohmann::json doc;
        std::string why;
        const Read r = read(file, doc, why);
        // This also ends the loop when the main file is missing, so a backup is tried just after a
        // damaged main file.
        if (r == Read::Missing) break;  // no file at all is no news: the caller uses defaults
        if (r == Read::Good) {
            result.doc = std::move(doc);
            result.from = file == name_ ? JsonLoad::From::File : JsonLoad::From::Backup;
            break;
        }
        std::string aside = set_aside(file);
        if (aside.empty()) {
            lines.push_back(file + " " + why + "; it could not be moved aside and is left as it is");
        } else {
            lines.push_back(file + " " + why + "; kept it as " + aside);
            result.kept_aside.push_back(std::move(aside));
        }
    }
    if (lines.empty()) return result;
    // Here lines holds one entry, for the main file. If that file could not be moved aside it
    // still exists, and the backup is then not saved over it.
    if (result.from == JsonLoad::From::Backup) {
        lines.back() += "; loaded " + bak + " instead";
        // Put the good backup back in place, so a start that saves nothing still finds it.
        if (!files_.user_exists(name_)) save(result.doc);
    } else {
        // One line means the backup was missing, two mean it was damaged as well.
        lines.back() += lines.size() == 1 ? "; there is no backup, starting from defaults" : "; starting from defaults";
    }
    for (auto& l : lines) error_line(l);
    return result;
}

bool JsonStore::save(const nlohmann::json& doc) {
    // The library's default error handler would throw on invalid UTF-8.
    return files_.write_user(name_, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool JsonStore::save(const nlohmann::ordered_json& doc) {
    return files_.write_user(name_, doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace plat
