/*
 * Lays out the boards, the player's ghost code, the code entry and the ladder from the current
 * save, and turns a typed code into a race request. Typed text, refusal and copied state live in
 * members, because the handlers change them and then call refresh() to have the screen drawn
 * again. The entry stores each edit in code_text_, race_attempt() decodes that text, and a code
 * from the hall panel reaches the same race_pressed signal by a shorter path.
 */
#include "scripts/leaderboard_screen.hpp"

#include "platform/os/platform.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/ghost.hpp"
#include "scripts/hall_panel.hpp"
#include "scripts/hird_provider.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"
#include "scripts/text_util.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

// "812m · 640m · 410m": a board's values in order.
std::string board_line(const std::vector<BoardEntry>& board, const char* unit) {
    std::string out;
    for (const BoardEntry& e : board) {
        // The separator goes in front of every value but the first, so one entry gives "812m"
        // alone and an empty board gives an empty string.
        if (!out.empty()) out += "  \u00b7  ";
        out += std::to_string(e.value) + unit;
    }
    return out;
}

}  // namespace

// The focus key has to match the "code" key that fill() gives the entry.
LeaderboardScreen::LeaderboardScreen(const Globals& g) : PanelScreen(g, "LeaderboardScreen", 0.9f, 8) { first_focus_ = "code"; }

void LeaderboardScreen::fill() {
    Viking& kit = g_.viking;
    const SaveData& save = g_.save_data;
    add_label(kit.title_label("LEADERBOARDS", 34), true);
    add_text("YOUR BEST", 20, Viking::BLOOD);
    const std::string you = "YOU: " + Viking::printable(save.display_name());
    add_text(detail::strf("%s: %lldm", you.c_str(), static_cast<long long>(save.best_distance_m)), 18, Viking::GOLD);
    if (!save.board_distance.empty()) add_text("LONGEST RUNS: " + board_line(save.board_distance, "m"), 14, Viking::DIM);
    if (!save.board_shards.empty())
        add_text("RICHEST RUNS: " + board_line(save.board_shards, "") + " shards", 14, Viking::DIM);

    const std::string own = GhostData::encode_run_code(save.ghost);
    if (!own.empty()) {
        add_text("Your ghost code: " + own + "  (share it: friends can race it)", 14, Viking::DIM);
        plat::Button* copy = add_button(kit.make_button(copied_ ? COPIED : "COPY MY GHOST CODE", Viking::IRON_LT), "copy");
        // The code is captured by value, since the handler runs long after fill() has returned.
        copy->pressed.connect(*this, [this, own] {
            g_.platform.clipboard.set(own);
            g_.dark_audio.play_click();
            copied_ = true;
            refresh();
        });
    }

    // The online hall, while its address is set: the global board, the player's place in it and
    // today's best ghost to race.
    if (g_.hall) {
        hall_ = column().emplace_child<HallPanel>(g_, *g_.hall);
        hall_->race_requested.connect(*this, [this](const std::string& code) {
            // A hall code that does not decode is dropped without a sound or a refusal; only a
            // non-empty record starts a race.
            if (const nlohmann::json record = GhostData::decode_run_code(code); !record.empty()) race_pressed.emit(record);
        });
        hall_->refresh();
    }

    add_text("RACE A GHOST", 20, Viking::BLOOD);
    plat::LineEdit* entry = add_entry("Enter ghost code, e.g. MKH1-XXXXXX", {340, 48}, "code");
    entry->set_max_length(int(GhostData::MAX_CODE_CHARS));
    // The kept text goes in before text_changed is connected, so restoring it does not run the
    // handler.
    entry->set_text(code_text_);
    entry->text_changed.connect(*this, [this](const std::string& t) { code_text_ = t; });
    entry->text_submitted.connect(*this, [this](const std::string&) { race_attempt(); });
    plat::Button* race = add_button(kit.make_button("RACE THIS GHOST", Viking::BLOOD), "race");
    race->pressed.connect(*this, [this] { race_attempt(); });
    if (!refusal_.empty()) add_label(kit.make_label(refusal_, 15, kit.acc_bright()), true);

    if (g_.hirds && g_.hirds->has_hird()) {
        add_text("HIRD LADDER", 20, Viking::BLOOD);
        int rank = 0;
        for (const LadderRow& row : g_.hirds->get_leaderboard())
            add_text(detail::strf("%d. %s: %lld shards%s", ++rank, Viking::printable(row.name).c_str(),
                                  static_cast<long long>(row.weekly),
                                  row.is_you ? "  <- YOUR HIRD" : ""),
                     15, Viking::INK);
    }
    add_back();
}

// Success clears the old refusal and leaves without a redraw; failure picks a refusal and redraws
// to show it.
void LeaderboardScreen::race_attempt() {
    g_.dark_audio.play_click();
    // The prefix is tested on the trimmed text in upper case; the Base64 after it is
    // case-sensitive, so the decoder gets the text merely trimmed.
    const std::string_view trimmed = trim_space(code_text_);
    const nlohmann::json record = GhostData::decode_run_code(trimmed);
    if (!record.empty()) {
        g_.dark_audio.play_charm();
        refusal_.clear();
        race_pressed.emit(record);
        return;
    }
    g_.dark_audio.play_thud();
    // Empty text is tested first, then the prefix in upper case, so a broken code typed as "mkh1-"
    // counts as damaged while "hello" is no code at all. Text shorter than the prefix is compared
    // as it is, since substr stops at its end.
    if (trimmed.empty()) refusal_ = REFUSE_EMPTY;
    else if (ascii_upper(trimmed.substr(0, GhostData::CODE_PREFIX.size())) == GhostData::CODE_PREFIX) refusal_ = REFUSE_DAMAGED;
    else refusal_ = REFUSE_NOT_A_CODE;
    refresh();
}

}  // namespace mirk
