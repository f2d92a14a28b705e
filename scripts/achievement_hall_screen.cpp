/*
 * Shows the player's deeds and lets an earned title be chosen. build_frame() makes the column that
 * rebuild() fills from the save data, so it has to run first. Choosing a title writes to the save
 * data and then calls refresh(); the screen itself holds only pointers to the widgets of the
 * latest build.
 */
#include "scripts/achievement_hall_screen.hpp"

#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/rune_divider.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

AchievementHallScreen::AchievementHallScreen(const Globals& g) : MenuScreen(g, "AchievementHallScreen") {}

// An earned deed "A" with text "b" and 50 shards gives a check mark, two spaces and "A: b  (+50)";
// with 0 shards the bracket is left out. The marks are written as UTF-8 bytes, so they do not
// depend on the source file's encoding.
std::string AchievementHallScreen::deed_line(std::string_view name, std::string_view desc, std::int64_t shards,
                                             bool earned) {
    std::string line = earned ? "\xE2\x9C\x93  " : "\xC2\xB7  ";  // a check mark or a middle dot
    line += std::string(name) + ": " + std::string(desc);
    if (shards > 0) line += "  (+" + std::to_string(shards) + ")";
    return line;
}

void AchievementHallScreen::build_frame() {
    add_backdrop(0.96f);
    column_ = add_centred_panel(720, 8);
}

void AchievementHallScreen::rebuild() {
    SaveData& s = g_.save_data;
    clear(*column_);
    // Both members point at widgets of the previous build, so they are reset along with the
    // column. choice_ then stays null unless a title is earned.
    choice_ = nullptr;
    lines_.clear();

    column_->add_child(g_.viking.title_label("THE HALL OF DEEDS", 40));
    column_->add_child(g_.viking.body_label("You are " + s.display_name(), 18, Viking::BONE));

    const std::vector<std::string> earned = s.titles_earned();
    if (!earned.empty()) {
        column_->add_child(g_.viking.body_label("CHOOSE YOUR TITLE: shown on leaderboards and Hird rosters", 14,
                                                Viking::GOLD_DIM));
        auto holder = std::make_unique<plat::Center>();
        choice_ = holder->emplace_child<plat::OptionList>("title_choice");
        g_.viking.style_button(*choice_, Viking::IRON_LT);
        choice_->set_font(g_.viking.tracked_font(2, g_.viking.ui_font()));
        choice_->set_font_size(17);
        choice_->set_custom_minimum_size({420, 50});
        choice_->add_item("No title");
        // Entry 0 is "No title", so earned[i] sits at entry i + 1. A stored title that is not
        // among the earned ones leaves 0 selected.
        int selected = 0;
        for (std::size_t i = 0; i < earned.size(); ++i) {
            // The entries must stay in step with `earned`: each earned id needs exactly one match
            // in TITLES, or the later entries would stand for the wrong title.
            for (const TitleInfo& t : TITLES)
                if (t.id == earned[i]) choice_->add_item(std::string(t.name));
            if (earned[i] == s.player_title) selected = int(i) + 1;
        }
        choice_->select(selected);
        // `earned` is captured by copy because the local vector is gone when the player chooses.
        // Entry 2 stores earned[1]; entry 0 stores an empty title.
        choice_->item_selected.connect(*this, [this, earned](int i) {
            g_.save_data.set_title(i <= 0 ? std::string() : earned[std::size_t(i - 1)]);
            g_.dark_audio.play_click();
            refresh();
        });
        column_->add_child(std::move(holder));
    }

    int count = 0;
    // Counts through the table and not by the size of the saved set, so an id the table lacks
    // cannot push the count above the total.
    for (const DeedInfo& d : ACHIEVEMENTS) count += s.achievements.count(std::string(d.id)) ? 1 : 0;
    column_->add_child(g_.viking.body_label(
        std::to_string(count) + " / " + std::to_string(ACHIEVEMENTS.size()) + " deeds carved in stone", 17,
        Viking::GOLD));
    column_->add_child(Viking::divider());

    // Each line takes the focus, so keys and the gamepad walk the list and it scrolls along.
    plat::PanelStyle flat;
    flat.set_margins(8, 3);
    flat.set_radius(4);
    for (const DeedInfo& d : ACHIEVEMENTS) {
        const bool got = s.achievements.count(std::string(d.id)) > 0;
        auto* row = column_->emplace_child<FocusPanel>(flat, g_.viking.acc_bright(), "deed:" + std::string(d.id));
        auto* l = row->add_child(g_.viking.make_label(deed_line(d.name, d.desc, d.shards, got), 15,
                                                      got ? Viking::BONE : Viking::BONE_DIM));
        if (!got) l->modulate.a = 0.55f;
        wrapped(l);
        lines_.push_back(l);
    }
    column_->add_child(Viking::divider());
    add_back_row(*column_);
}

}  // namespace mirk
