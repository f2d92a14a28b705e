/*
 * Builds a single scrolling column: a title, a button with a note for each entry of OUTSIDE_LINKS,
 * and BACK. A link button plays the click and hands its address to the platform's browser. BACK
 * only raises back_pressed, so leaving the screen is up to whoever listens.
 */
#include "scripts/links_screen.hpp"

#include "platform/os/platform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "platform/ui/scroll.hpp"
#include "scripts/build_settings.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/rune_divider.hpp"
#include "scripts/viking.hpp"

namespace mirk {

void LinksScreen::build() {
    Viking& kit = g_.viking;
    add_child(Viking::overlay_bg(0.96f));
    plat::VBox* col = &Viking::scrolling_column(*this, {28, 18}, 10);
    // Hands the widget over to the column and returns the pointer add_child gives, which the code
    // below uses to size and wire it.
    auto centred = [col](auto c) {
        c->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
        return col->add_child(std::move(c));
    };
    auto divider = [&] {
        auto d = Viking::divider();
        d->set_custom_minimum_size({520, RuneDivider::MIN_HEIGHT});
        centred(std::move(d));
    };
    centred(kit.title_label("FOLLOW THE SKELKIN", 38));
    divider();
    plat::Button* first = nullptr;
    for (const OutsideLink& link : OUTSIDE_LINKS) {
        auto* b = centred(kit.make_button(link.screen_text, Viking::BLOOD));
        b->set_custom_minimum_size({380, 54});
        // The handler keeps its own copy of the address, so it needs nothing from the loop once
        // build() returns.
        b->pressed.connect(*b, [this, url = std::string(link.url)] {
            g_.dark_audio.play_click();
            g_.platform.browser.open_url(url);
        });
        if (!first) first = b;
        centred(kit.body_label(link.note, 14, Viking::DIM));
    }
    divider();
    auto* back = centred(kit.make_button("BACK", Viking::BLOOD));
    back->pressed.connect(*back, [this] { back_pressed.emit(); });
    // Focus starts on the first link; with an empty list nothing is focused here.
    if (first) first->grab_focus();
}

}  // namespace mirk
