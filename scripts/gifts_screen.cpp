/*
 * Builds the gifts overlay from the current state of the gifts service. The handlers change either
 * the chosen kind or the service, play a sound for the outcome and then call refresh(), so labels,
 * disabled states and indices are worked out anew from the service. The chosen kind lives in the
 * screen object and so outlasts the widgets.
 */
#include "scripts/gifts_screen.hpp"

#include "scripts/dark_audio.hpp"
#include "scripts/local_gift_provider.hpp"
#include "scripts/save_data_util.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {
// What a gift's kind shows as; an id outside the table (a hand-edited file) claims as nothing.
std::string kind_name(const std::string& id) {
    const GiftKind* k = GiftProvider::kind_of(id);
    return k ? std::string(k->name) : "Unknown Gift";
}
}  // namespace

// The focus name must match the name fill() gives the first friend's button.
GiftsScreen::GiftsScreen(const Globals& g) : PanelScreen(g, "GiftsScreen", 0.9f, 10) { first_focus_ = "send_0"; }

void GiftsScreen::fill() {
    Viking& kit = g_.viking;
    add_label(kit.title_label("GIFTS", 34), true);
    LocalGiftProvider* gifts = g_.gifts;
    const int left = gifts ? gifts->sends_left_today() : 0;
    add_text(detail::strf("Send free gifts to shield-brothers: %d left today.\n"
                          "Gifts are the Morvath's courtesy. Never bought, never sold.",
                          left),
             15, Viking::DIM, true);

    add_text("SHIELD-BROTHERS", 18, Viking::BLOOD);
    std::vector<std::unique_ptr<plat::Button>> kinds;
    std::vector<std::string> names;
    for (std::string_view id : GiftProvider::KIND_ORDER) {
        const std::string kind(id);
        // The result is dereferenced unchecked, so an id in KIND_ORDER must also be in KINDS.
        auto b = kit.make_button(GiftProvider::kind_of(kind)->name, Viking::IRON_LT);
        b->toggle_mode = true;
        b->set_pressed(kind == kind_);
        b->pressed.connect(*this, [this, kind] {
            kind_ = kind;
            g_.dark_audio.play_click();
            refresh();
        });
        kinds.push_back(std::move(b));
        names.push_back("kind_" + kind);
    }
    add_button_rows(std::move(kinds), {3}, names);

    // Without a service the panel ends here, with zero gifts left and the kind buttons still
    // shown. The handlers below use g_.gifts without a null test and rely on this return.
    if (!gifts) {
        add_back();
        return;
    }
    const std::string chosen = kind_name(kind_);
    const auto& friends = gifts->get_friends();
    for (std::size_t i = 0; i < friends.size(); ++i) {
        // Copied because the handler runs long after this loop, when a reference into the friends
        // list may no longer hold. The kind is read from kind_ at the press.
        const std::string name = friends[i].name;
        plat::Button* send = add_button(kit.make_button("Send " + chosen + " to " + Viking::printable(name), Viking::GOLD),
                                        "send_" + std::to_string(i));
        send->set_disabled(!gifts->can_send_to(name));
        send->pressed.connect(*this, [this, name] {
            if (g_.gifts->send_gift(name, kind_).ok) g_.dark_audio.play_charm();
            else g_.dark_audio.play_thud();
            refresh();
        });
    }

    add_text("INBOX", 18, Viking::BLOOD);
    const auto& inbox = gifts->get_inbox();
    if (inbox.empty()) add_text("Nothing yet. The dead are generous to those who run.", 14, Viking::DIM);
    for (std::size_t i = 0; i < inbox.size(); ++i) {
        plat::Button* claim = add_button(kit.make_button("Claim " + kind_name(inbox[i].kind) + " from " + Viking::printable(inbox[i].from),
                                                         Viking::BLOOD),
                                         "claim_" + std::to_string(i));
        // A gift is claimed by its position, so the index fits just the inbox this build was drawn
        // from; the refresh after a claim renumbers the buttons.
        const long long index = static_cast<long long>(i);
        claim->pressed.connect(*this, [this, index] {
            if (g_.gifts->claim_gift(index).ok) g_.dark_audio.play_charm();
            else g_.dark_audio.play_thud();
            refresh();
        });
    }

    add_text("INVITE A FRIEND: THEY NEED NOT PLAY YET", 18, Viking::BLOOD);
    plat::LineEdit* entry = add_entry("Friend's name", {300, 48}, "invite_name");
    entry->set_max_length(24);
    plat::Button* invite = add_button(kit.make_button("SEND INVITE GIFT", Viking::IRON_LT), "invite");
    invite->pressed.connect(*this, [this, entry] {
        if (g_.gifts->invite_friend(entry->text()).ok) g_.dark_audio.play_charm();
        else g_.dark_audio.play_thud();
        refresh();
    });
    // Submitting the text fires the button's own signal, so both ways share one handler and one
    // refresh.
    entry->text_submitted.connect(*this, [invite](const std::string&) { invite->pressed.emit(); });
    add_back();
}

}  // namespace mirk
