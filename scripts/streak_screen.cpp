/*
 * Shows the streak as a calendar of day cells, with the day's tribute, its claim button and the
 * offer of mercy. build_frame makes the widgets; rebuild derives cell states, texts and visible
 * buttons from one StreakStatus. Claims and mercy leave the screen as signals, and the claim and
 * stone handlers read the profile again after emitting to choose a sound, so listeners must act
 * before emit returns. rebuild only requests the scroll to the current day; process carries it out
 * once the cells have a size.
 */
#include "scripts/streak_screen.hpp"

#include <algorithm>

#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

constexpr int COLUMNS = 6;
constexpr float CELL_W = 118, CELL_H = 104;

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

StreakScreen::StreakScreen(const Globals& g) : MenuScreenT(g, "StreakScreen") {}

// The state outranks the milestone: a milestone that falls today gets the border of 3 in today's
// colour, not the gold one of 2. Once claimed it keeps a dimmed gold border, and a plain future
// day changes only the card's margins and radius.
plat::PanelStyle StreakScreen::cell_style(CellState state, bool milestone, bool colorblind) {
    plat::PanelStyle s = Viking::card_style();
    s.set_margins(10, 8);
    s.set_radius(8);
    if (state == CellState::Claimed) {
        s.face = {0.035f, 0.031f, 0.03f, 0.98f};  // sunk: a day already taken
        s.border = milestone ? Viking::GOLD_DIM : Viking::EDGE_FAINT;
    } else if (state == CellState::Today) {
        // Bright red, thick; in the colour-blind palette bone white, which no eye confuses
        // with the milestones' gold.
        s.face = colorblind ? plat::Color{0.16f, 0.15f, 0.14f, 0.98f} : plat::Color{0.14f, 0.05f, 0.06f, 0.98f};
        s.border = colorblind ? Viking::BONE : Viking::BLOOD_BRIGHT;
        s.set_border(3);
        return s;
    } else if (milestone) {
        s.border = Viking::GOLD;
        s.set_border(2);
    }
    return s;
}

void StreakScreen::build_frame() {
    add_backdrop(0.96f);
    outer_ = add_margins(40, 14)->emplace_child<plat::VBox>("Outer");
    auto* outer = outer_;
    outer->set_separation(8);
    add_header(*outer, "THE MORVATH'S TRIBUTE: 30 DAYS", 30);
    thanks_ = wrapped(outer->add_child(g_.viking.body_label("", 16, Viking::BONE)));

    auto [scroll, column] = add_scroll_column(*outer, 0);
    scroll_ = scroll;
    scroll_->set_v_size_flags(plat::SIZE_FILL);  // as tall as the calendar, up to the room left
    grid_ = column->emplace_child<plat::Grid>(COLUMNS, "Calendar");
    grid_->set_separation(8, 8);

    info_ = wrapped(outer->add_child(g_.viking.body_label("", 17, Viking::GOLD)));
    auto* claim_row = outer->emplace_child<plat::Center>("ClaimRow");
    claim_ = claim_row->add_child(g_.viking.primary_button("CLAIM"));
    claim_->set_name("claim");
    claim_->set_custom_minimum_size({300, 56});
    claim_->pressed.connect(*this, [this] {
        // Read before the signal, because a successful claim clears it. The charm sounds only if a
        // claim was due before and is not due after.
        const bool due = g_.save_data.daily_status().available;
        claim_pressed.emit();
        // The shell claims synchronously; a day that went through is answered here.
        if (due && !g_.save_data.daily_status().available) g_.dark_audio.play_charm();
    });

    auto* mercy = outer->emplace_child<plat::VBox>("Mercy");
    mercy->set_separation(6);
    mercy_ = mercy->add_child(g_.viking.tracked_label("", 14, Viking::BONE_DIM, 0.12f));
    auto* centre = mercy->emplace_child<plat::Center>();
    mercy_row_ = centre->emplace_child<plat::HBox>("MercyButtons");
    mercy_row_->set_separation(12);
    mercy_ad_ = mercy_row_->add_child(g_.viking.make_button("FORGIVE: OPT-IN AD", Viking::GOLD));
    mercy_ad_->set_name("mercy_ad");
    mercy_ad_->set_custom_minimum_size({280, 52});
    mercy_ad_->pressed.connect(*this, [this] {
        // Just a click: the outcome of the ad is not checked here.
        g_.dark_audio.play_click();
        mercy_ad_pressed.emit();
    });
    mercy_stone_ = mercy_row_->add_child(g_.viking.make_button("FORGIVE: 1 STONE", Viking::GOLD));
    mercy_stone_->set_name("mercy_stone");
    mercy_stone_->set_custom_minimum_size({280, 52});
    mercy_stone_->pressed.connect(*this, [this] {
        mercy_stone_pressed.emit();
        // An offer that still stands after the signal means the stone did not buy forgiveness,
        // hence the thud.
        if (g_.save_data.daily_status().mercy_offer) g_.dark_audio.play_thud();
        else g_.dark_audio.play_charm();
    });
}

void StreakScreen::rebuild() {
    const SaveData& s = g_.save_data;
    const StreakStatus st = s.daily_status();
    // Without a running streak the day may be 0; the calendar and the rewards start at 1.
    const std::int64_t cur = st.day > 0 ? st.day : 1;
    // With day 5 due, cur - 1 marks days 1 to 4 as claimed and day 5 becomes today. Once it is
    // taken, daily_streak is 5, so five cells are claimed and none is today. After a reset no cell
    // is claimed.
    const std::int64_t claimed = (!st.available && !st.mercy_offer) ? s.daily_streak : st.reset ? 0 : cur - 1;

    clear(*grid_);
    // The cells hold pointers to panels in the grid, so the list has to be emptied along with it.
    cells_.clear();
    for (int day = 1; day <= STREAK_DAYS; ++day) {
        CellState state = CellState::Future;
        if (day <= claimed) state = CellState::Claimed;
        else if (day == cur && (st.available || st.mercy_offer)) state = CellState::Today;
        add_cell(day, state);
    }

    reveal_today_ = true;
    fit_calendar();

    // Mercy is settled before any claim: this branch hides the claim button and returns, so the
    // texts for a normal day cannot overwrite the offer.
    if (st.mercy_offer) {
        info_->set_text("A DAY WAS MISSED. The Morvath offers MERCY: once per cycle.");
        thanks_->set_text(in_quotes("You falter, little runner. I will pretend not to have seen: this once."));
        claim_->visible = false;
        mercy_->set_text("MORVATH'S MERCY: AVAILABLE");
        mercy_row_->visible = true;
        mercy_stone_->set_disabled(s.spirit_stones < MERCY_STONE_COST);
        return;
    }
    mercy_row_->visible = false;
    mercy_->set_text(st.mercy_used ? "MORVATH'S MERCY: SPENT" : "MORVATH'S MERCY: AVAILABLE");
    claim_->visible = st.available;
    if (st.available) {
        // The status may bring its own preview; otherwise the reward is worked out for the current
        // day.
        const RewardPreview p = st.preview ? *st.preview : s._reward_preview(cur);
        // Day 7 with 50 shards and 1 stone reads "DAY 7: 50 shards +1 stone(s)". The notice of a
        // broken streak is added last because it goes in front.
        std::string info = "DAY " + std::to_string(cur) + ": " + std::to_string(p.shards) + " shards";
        if (p.stones > 0) info += " +" + std::to_string(p.stones) + " stone(s)";
        if (!p.skin.empty()) info += " + " + p.skin_name;
        if (st.reset) info = "THE STREAK IS BROKEN: back to DAY 1. " + info;
        info_->set_text(info);
        thanks_->set_text(in_quotes(p.thanks));
    } else {
        info_->set_text("The Morvath's tribute is claimed for today. Return at dawn.");
        thanks_->set_text(in_quotes("Until tomorrow, little runner."));
    }
}

void StreakScreen::on_resized() { fit_calendar(); }

void StreakScreen::fit_calendar() {
    // The calendar takes its own height when the window has room for it (a tall window keeps
    // the claim right under it), else what is left once everything else has its place.
    if (!outer_ || size().y <= 0) return;
    // Has to match the vertical 14 given to add_margins in build_frame, counted for top and
    // bottom.
    float others = 2 * 14;  // the margins
    int shown = 0;
    for (std::size_t i = 0; i < outer_->child_count(); ++i) {
        auto* c = dynamic_cast<plat::Control*>(outer_->child(i));
        // Hidden children, such as the claim button's absent siblings, take no room and are not
        // counted; the scroll is the height being solved for.
        if (!c || !c->visible || c == scroll_) continue;
        others += c->minimum_size().y;
        ++shown;
    }
    // The scroll is not in the count, so the number of other children equals the number of gaps
    // between all of them.
    others += outer_->separation() * float(shown);
    const float content = grid_->minimum_size().y + 8;
    // In a window 720 high with 300 taken by the rest, a calendar of 600 gets 420 and scrolls; in
    // one 1200 high it gets its full 600. It is not squeezed below 120.
    scroll_->set_custom_minimum_size({0, std::clamp(size().y - others, 120.0f, content)});
}

void StreakScreen::process(double dt) {
    MenuScreenT::process(dt);
    fit_calendar();  // wrapped texts settle their heights in the layout after a rebuild
    if (!reveal_today_) return;
    // Once the calendar is laid out, scroll it to today's cell (or the last claimed one).
    const Cell* mark = nullptr;
    for (const Cell& c : cells_)
        if (c.state != CellState::Future) mark = &c;
    if (!mark) {
        reveal_today_ = false;
        return;
    }
    // Not laid out yet: the request stays set and is tried again on the next frame.
    if (mark->panel->size().x <= 0) return;
    scroll_->ensure_visible(*mark->panel);
    reveal_today_ = false;
}

void StreakScreen::add_cell(int day, CellState state) {
    const RewardPreview p = g_.save_data._reward_preview(day);
    auto* cell = grid_->emplace_child<plat::PanelContainer>("day:" + std::to_string(day));
    cell->set_style(cell_style(state, p.milestone, g_.save_data.colorblind));
    cell->mouse_filter = plat::MouseFilter::Pass;
    cell->set_custom_minimum_size({CELL_W, CELL_H});
    cell->set_h_size_flags(plat::SIZE_EXPAND_FILL);
    // The grid owns the panel; this record lets process find the cell to scroll to.
    cells_.push_back({day, state, p.milestone, cell});

    auto* box = cell->emplace_child<plat::VBox>();
    box->set_separation(2);
    const bool past = state == CellState::Claimed;
    const plat::Color ink = past ? Viking::BONE_DIM : Viking::BONE;
    // A milestone keeps its gold day number even after it is claimed, while the other text dims.
    box->add_child(g_.viking.tracked_label("DAY " + std::to_string(day), 14,
                                           p.milestone ? Viking::GOLD : ink, 0.12f));
    box->add_child(g_.viking.body_label(std::to_string(p.shards) + " shards", 14, ink));
    if (p.stones > 0) box->add_child(g_.viking.body_label("+" + std::to_string(p.stones) + " stone", 13, Viking::ICE));
    if (!p.skin_name.empty()) wrapped(box->add_child(g_.viking.body_label(p.skin_name, 12, Viking::GOLD_DIM)));
    if (state == CellState::Today) box->add_child(g_.viking.tracked_label("TODAY", 12, g_.viking.acc_bright(), 0.2f));
    if (state == CellState::Claimed) box->add_child(g_.viking.tracked_label("CLAIMED", 11, Viking::BONE_DIM, 0.2f));
}

}  // namespace mirk
