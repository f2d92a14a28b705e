/*
 * Builds a form for typing a code and shows what came of it. build_frame() creates the entry, the
 * button and the result label, and keeps plain pointers to the entry and the label, which the
 * panel's child nodes own. Submitting the text and pressing the button both end in redeem(), which
 * hands the text to the save data and reports through sound, colour and message. redeem() uses
 * both pointers untested, so build_frame() must have run first.
 */
#include "scripts/redeem_screen.hpp"

#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

RedeemScreen::RedeemScreen(const Globals& g) : MenuScreen(g, "RedeemScreen") {}

void RedeemScreen::build_frame() {
    add_backdrop(0.96f);
    auto* box = add_centred_panel(560, 10);
    box->add_child(g_.viking.title_label("SPEAK THE RUNES", 40));
    box->add_child(g_.viking.body_label("Found a rune-code in a Morvath episode?", 16));
    box->add_child(g_.viking.body_label("Speak it here. The dead pay for loyalty.", 16));

    auto row = std::make_unique<plat::Center>();
    entry_ = row->emplace_child<plat::LineEdit>("code");
    entry_->set_placeholder(std::string("e.g. ") + EXAMPLE_CODE);
    entry_->set_max_length(MAX_CODE_LENGTH);
    entry_->set_font(g_.viking.tracked_font(2, g_.viking.ui_font()));
    entry_->set_font_size(22);
    entry_->align = plat::HAlign::Center;
    entry_->focus_mode = plat::FocusMode::All;
    entry_->set_custom_minimum_size({420, 56});
    plat::PanelStyle field = Viking::card_style();
    field.set_margins(14, 10);
    field.set_radius(6);
    entry_->set_style_normal(field);
    // Copied after the margins and radius are set, so gaining focus changes the border and nothing
    // else.
    plat::PanelStyle focus = field;
    focus.border = Viking::BLOOD;
    entry_->set_style_focus(focus);
    entry_->font_color = Viking::BONE;
    entry_->placeholder_color = Viking::BONE_DIM.with_alpha(0.6f);
    entry_->text_submitted.connect(*this, [this](const std::string&) { redeem(); });
    box->add_child(std::move(row));

    auto button = std::make_unique<plat::Center>();
    auto* b = button->add_child(g_.viking.primary_button("REDEEM"));
    b->set_name("redeem");
    b->pressed.connect(*this, [this] { redeem(); });
    box->add_child(std::move(button));
    result_ = wrapped(box->add_child(g_.viking.body_label("", 17, Viking::GOLD)));
    result_->set_name("result");
    // Reserves a line's height while the label is still empty.
    result_->set_custom_minimum_size({0, 24});
    add_back_row(*box);
}

void RedeemScreen::redeem() {
    OpResult r = g_.save_data.redeem_code(entry_->text());
    if (!r.ok) {
        g_.dark_audio.play_thud();
        result_->color = g_.viking.acc_bright();
        result_->set_text(r.reason);
        // Returns before the entry is cleared, so a refused code can be corrected in place.
        return;
    }
    g_.dark_audio.play_charm();
    result_->color = Viking::GOLD;
    result_->set_text("\"" + r.payload.value("label", std::string()) + "\": the runes answer. +" +
                      std::to_string(r.payload.value("shards", std::int64_t(0))) + " BONE SHARDS.");
    entry_->set_text("");
}

}  // namespace mirk
