/*
 * Lists the codex entries as cards in a scrolling column, with the text and links of those
 * uncovered and a hint for the rest. build_frame makes the fixed header and the column, and
 * rebuild refills that column from the table and the save's unlocked ids. Link buttons hand their
 * address to the platform's browser.
 */
#include "scripts/codex_screen.hpp"

#include "platform/os/platform.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/build_settings.hpp"
#include "scripts/save_data.hpp"
#include "scripts/save_data_util.hpp"
#include "scripts/viking.hpp"

namespace mirk {

CodexScreen::CodexScreen(const Globals& g) : MenuScreen(g, "CodexScreen") {}

void CodexScreen::build_frame() {
    add_backdrop(0.96f);
    auto* outer = add_margins(40, 14)->emplace_child<plat::VBox>("Outer");
    outer->set_separation(6);
    add_header(*outer, "CODEX OF THE MOUND");
    wrapped(outer->add_child(
        g_.viking.make_label("True things, dug from the dark. Flee farther to uncover more.", 15, Viking::BONE_DIM)));
    auto [scroll, column] = add_scroll_column(*outer, 10);
    scroll_ = scroll;
    column_ = column;
}

void CodexScreen::rebuild() {
    // Only the cards go; the header, intro and scroll area from build_frame stay, so scroll_ and
    // column_ remain valid across rebuilds.
    clear(*column_);
    const SaveData& s = g_.save_data;
    for (const CodexEntry& e : CODEX_ENTRIES) {
        // Every card takes the focus, so keys and the gamepad can read the locked ones too.
        auto* card = column_->emplace_child<FocusPanel>(Viking::card_style(), g_.viking.acc_bright(),
                                                        "entry:" + std::string(e.id));
        auto* box = card->emplace_child<plat::VBox>();
        box->set_separation(4);
        // Being unlocked depends on the entry's id being in the save, not on comparing a distance
        // here.
        if (detail::contains(s.codex_unlocked, e.id)) {
            box->add_child(g_.viking.make_label(e.name, 20, Viking::GOLD));
            box->add_child(g_.viking.make_label(e.blurb, 14, Viking::BONE_DIM));
            wrapped(box->add_child(g_.viking.make_label(e.text, 15, Viking::BONE)));
            auto* links = box->emplace_child<plat::HBox>();
            links->set_separation(10);
            const std::pair<const char*, std::string_view> pages[] = {{"WATCH ON TIKTOK", MK_LINK_TIKTOK},
                                                                      {"WATCH ON INSTAGRAM", MK_LINK_INSTAGRAM}};
            for (auto [text, url] : pages) {
                auto* b = links->add_child(g_.viking.make_button(text, Viking::IRON_LT));
                // This compares pointers, not characters: text is copied from the pages array, so
                // it equals pages[0].first just for the first pair. The entry id in the name tells
                // apart the same button on different cards.
                b->set_name(std::string(text == pages[0].first ? "tiktok:" : "instagram:") + std::string(e.id));
                fit_to_text(*b, {220, 46});
                // The handler keeps its own string, as the loop's url is gone by the time the
                // button is pressed.
                b->pressed.connect(*this, [this, url = std::string(url)] { g_.platform.browser.open_url(url); });
            }
        } else {
            box->add_child(g_.viking.make_label("???: " + std::string(e.blurb), 17, Viking::BONE_DIM));
            // A negative unlock_m marks an entry earned by the hunt instead of by distance; a
            // value of 500 would read "Flee 500 m in one run."
            const std::string how = e.unlock_m < 0 ? "Survive a Blood Moon Hunt."
                                                   : "Flee " + std::to_string(e.unlock_m) + " m in one run.";
            box->add_child(g_.viking.make_label("Uncover: " + how, 14, g_.viking.acc_bright()));
        }
    }
}

}  // namespace mirk
