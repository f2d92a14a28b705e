/*
 * Shows the hall's global board and today's best ghost from the last answers kept in memory.
 * refresh() sends the requests, and each completion stores its result or an error text and calls
 * rebuild(), which drops the widgets and draws again from the stored state. Widget pointers such
 * as race_ therefore last only until the next rebuild. The two asking flags tell "not answered
 * yet" from "answered with nothing".
 */
#include "scripts/hall_panel.hpp"

#include <cstdio>

#include "platform/os/platform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

HallPanel::HallPanel(const Globals& g, HallClient& hall) : plat::VBox("HallPanel"), g_(g), hall_(hall) {
    set_separation(6);
    rebuild();
}

void HallPanel::refresh() {
    notice_.clear();
    if (!hall_.online()) {
        rebuild();
        return;
    }
    // Set before the requests go out, so a completion that ran inside the call could not have its
    // cleared flag set again.
    asking_board_ = asking_ghost_ = true;
    rebuild();
    hall_.flush_pending();
    hall_.fetch_board(*this, "distance", "all", [this](bool ok, const HallBoard& b, const std::string& err) {
        asking_board_ = false;
        if (ok) board_ = b;
        else notice_ = err;
        rebuild();
    });
    hall_.fetch_ghosts(*this, "distance", DailyChallenge::date_key(g_.platform.clock), 1,
                       [this](bool ok, const std::vector<HallGhost>& list, const std::string& err) {
                           asking_ghost_ = false;
                           if (ok && !list.empty()) ghost_ = list.front();
                           // A board error overwrites the notice, but a ghost error only fills an
                           // empty one, so the board's text wins in whichever order the answers
                           // come.
                           if (!ok && notice_.empty()) notice_ = err;
                           rebuild();
                       });
}

void HallPanel::add_line(const std::string& text, float size, plat::Color colour) {
    add_child(g_.viking.make_label(text, size, colour));
    lines_.push_back(text);
}

void HallPanel::rebuild() {
    while (child_count() > 0) remove_child(child(0));
    lines_.clear();
    // It pointed at a button just removed above, and stays null on the early return below or when
    // there is no ghost.
    race_ = nullptr;
    add_line(std::string(TITLE), 20, Viking::BLOOD);
    char buf[256];
    if (!notice_.empty() || !hall_.online()) {
        // The screen around shows the player's own board; the notice says so.
        add_line(notice_.empty() ? std::string(HallClient::TEXT_SILENT) : notice_, 14, Viking::DIM);
        return;
    }
    // Only while there is no board at all: on a later refresh the old rows stay up until the new
    // answer.
    if (asking_board_ && !board_) add_line(std::string(TEXT_ASKING), 14, Viking::DIM);
    if (board_) {
        for (const HallRow& r : board_->rows) {
            // Matched by player number, since names can repeat. A player ranked 37th matches none
            // of the top rows but still gets the line with their own place below.
            const bool me = board_->you && board_->you->player == r.player;
            std::snprintf(buf, sizeof buf, "%lld. %s: %lldm%s", static_cast<long long>(r.rank), Viking::printable(r.name).c_str(),
                          static_cast<long long>(r.value), me ? "  <- YOU" : "");
            add_line(buf, 15, me ? Viking::GOLD : Viking::INK);
        }
        if (board_->rows.empty()) add_line("The hall is empty. Be the first to be remembered.", 15, Viking::DIM);
        if (board_->you) {
            std::snprintf(buf, sizeof buf, "YOUR PLACE IN THE HALL: #%lld with %lldm", static_cast<long long>(board_->you->rank),
                          static_cast<long long>(board_->you->value));
            add_line(buf, 16, Viking::GOLD);
        } else {
            add_line("Finish a run and the hall will know your name.", 14, Viking::DIM);
        }
    }
    if (hall_.pending() > 0) {
        std::snprintf(buf, sizeof buf, "%zu run(s) wait for the hall.", hall_.pending());
        add_line(buf, 13, Viking::DIM);
    }
    if (ghost_) {
        std::snprintf(buf, sizeof buf, "TODAY'S BEST GHOST: %s, %lldm", Viking::printable(ghost_->name).c_str(),
                      static_cast<long long>(ghost_->distance_m));
        add_line(buf, 16, Viking::BONE);
        auto button = g_.viking.make_button(RACE_TEXT, Viking::BLOOD);
        race_ = button.get();
        race_->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
        // Copied into the handler, so a press sends the code this button was drawn for, whatever
        // ghost_ holds by then.
        const std::string code = ghost_->run_code;
        race_->pressed.connect(*race_, [this, code] {
            g_.dark_audio.play_charm();
            race_requested.emit(code);
        });
        add_child(std::move(button));
    } else if (!asking_ghost_) {
        add_line("No ghost has run today's challenge yet.", 14, Viking::DIM);
    }
}

}  // namespace mirk
