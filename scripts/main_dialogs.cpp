// The shell's three small dialogs: the name rite on a first launch, the winback
// reward for a player who wandered off, and the links to the brand's pages.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/os/platform.hpp"
#include "platform/ui/button.hpp"
#include "scripts/title_screen.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/build_settings.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/main.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

// A dialog: a black backdrop at 0.94 taking every pointer event, and a centred panel.
struct Dialog {
    std::unique_ptr<plat::Control> root;
    plat::VBox* column = nullptr;
};

Dialog make_dialog(const char* name) {
    Dialog d;
    d.root = std::make_unique<plat::Control>(name);
    d.root->mouse_filter = plat::MouseFilter::Stop;
    d.root->add_child(Viking::overlay_bg(0.94f));
    auto* centre = d.root->emplace_child<plat::Center>("Centre");
    centre->place(plat::Preset::FullRect);
    centre->mouse_filter = plat::MouseFilter::Pass;
    auto* panel = centre->emplace_child<plat::PanelContainer>("Panel");
    panel->set_style(Viking::panel_style());
    d.column = panel->emplace_child<plat::VBox>("Column");
    d.column->set_separation(14);
    d.column->mouse_filter = plat::MouseFilter::Pass;
    return d;
}

template <class T>
T* centred(plat::Box& box, std::unique_ptr<T> c) {
    c->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
    return box.add_child(std::move(c));
}

// A name typed by the player, as it is kept: printable, without blanks at either end.
std::string typed_name(std::string_view raw) {
    std::string s = Viking::printable(raw);
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

void Main::_dialog_closed() {
    if (!title_ || !title_->visible) return;
    title_->refresh();  // a new name, the winback's shards
    title_->play_button().grab_focus();
}

void Main::_first_launch_checks() {
    if (save_data_->viking_name.empty()) _name_rite();
    else _winback_check();
}

void Main::_name_rite() {
    if (name_rite_) return;
    Viking& kit = *viking_;
    Dialog d = make_dialog("NameRite");
    plat::VBox& col = *d.column;
    centred(col, kit.title_label("THE MOUND DEMANDS A NAME", 30));
    centred(col, kit.body_label("Every runner who enters the cairnel is named.\nSpeak yours, or let the dark choose.", 16,
                                Viking::DIM));
    auto* shown = centred(col, kit.title_label("", 28));
    // The player may speak a name of their own: typed or pasted, up to 24 characters.
    auto* entry = centred(col, std::make_unique<plat::LineEdit>("OwnName"));
    entry->set_placeholder("or type your own name");
    entry->set_max_length(24);
    entry->set_font_size(18);
    entry->align = plat::HAlign::Center;
    entry->set_custom_minimum_size({420, 44});
    auto* row = centred(col, std::make_unique<plat::HBox>("Buttons"));
    row->set_separation(12);
    row->mouse_filter = plat::MouseFilter::Pass;
    auto* reroll = row->add_child(kit.make_button("LET THE DARK CHOOSE AGAIN", Viking::IRON_LT));
    auto* accept = row->add_child(kit.make_button("I AM", Viking::BLOOD));
    reroll->set_clip_text(false);
    accept->set_clip_text(false);

    // The drawn name and what the player typed; the shown name is the typed one when there is one.
    auto drawn = std::make_shared<std::string>(save_data_->generate_viking_name());
    auto show = [&kit, shown, accept, entry, drawn] {
        const std::string own = typed_name(entry->text());
        const std::string name = own.empty() ? *drawn : own;
        shown->set_text(Viking::fit_name(name, *shown, 520));
        kit.cover_text(*shown);
        accept->set_text("I AM " + Viking::upper(Viking::fit_name(name, *accept, 300)));
    };
    show();
    entry->text_changed.connect(*entry, [show](const std::string&) { show(); });
    reroll->pressed.connect(*reroll, [this, entry, drawn, show] {
        *drawn = save_data_->generate_viking_name();
        entry->set_text("");
        show();
        dark_audio_->play_click();
    });
    auto take = [this, entry, drawn] {
        const std::string own = typed_name(entry->text());
        save_data_->viking_name = own.empty() ? *drawn : own;  // as shown, not upper-cased
        save_data_->save_game();
        dark_audio_->play_charm();
        if (name_rite_) name_rite_->queue_free();
        name_rite_ = nullptr;
        _dialog_closed();
        _winback_check();
    };
    accept->pressed.connect(*accept, take);
    entry->text_submitted.connect(*entry, [take](const std::string&) { take(); });
    accept->grab_focus();
    name_rite_ = _fit_screen(std::move(d.root));
}

void Main::_winback_check() {
    if (!save_data_->winback_status().available) return;
    // Paid and saved before anything is shown: closing the program now loses nothing.
    const OpResult claim = save_data_->claim_winback();
    if (title_) title_->refresh();
    Viking& kit = *viking_;
    Dialog d = make_dialog("Winback");
    plat::VBox& col = *d.column;
    centred(col, kit.title_label("THE MORVATH MISSED YOU", 30));
    auto* line = centred(col, kit.body_label(claim.payload.value("line", std::string()), 17, Viking::INK));
    line->set_autowrap(true);
    line->set_custom_minimum_size({480, 0});
    centred(col, kit.make_label("+150 BONE SHARDS  \u2022  +1 ROWAN CHARM", 18, Viking::GOLD));
    auto* ok = centred(col, kit.make_button("I WILL NOT WANDER AGAIN", Viking::BLOOD));
    ok->set_clip_text(false);
    ok->pressed.connect(*ok, [this] {
        dark_audio_->play_click();
        if (winback_) winback_->queue_free();
        winback_ = nullptr;
        _dialog_closed();
    });
    ok->grab_focus();
    // Not a fitted element: its anchors hold it to the window's four edges.
    d.root->place(plat::Preset::FullRect);
    winback_ = screens_layer_->add_child(std::move(d.root));
}

void Main::_show_links() {
    if (links_) return;
    Viking& kit = *viking_;
    Dialog d = make_dialog("Links");
    plat::VBox& col = *d.column;
    col.set_separation(10);
    centred(col, kit.title_label("FOLLOW THE SKELKIN", 30));
    std::vector<std::pair<plat::Button*, std::string>> buttons;
    for (const OutsideLink& link : OUTSIDE_LINKS) {
        auto* b = centred(col, kit.make_button(link.dialog_text, Viking::BLOOD));
        b->set_custom_minimum_size({360, 54});
        buttons.emplace_back(b, std::string(link.url));
    }
    // Shown only when the system could not open an address, so the player can type it.
    plat::Label* status = centred(col, kit.body_label("", 13, Viking::DIM));
    status->visible = false;
    for (auto& entry : buttons) {
        plat::Button* b = entry.first;
        b->pressed.connect(*b, [this, url = entry.second, status] {
            if (platform_.browser.open_url(url)) return;
            status->set_text("The address could not be opened here: " + url);
            status->visible = true;
        });
    }
    auto* back = centred(col, kit.make_button("BACK", Viking::IRON_LT));
    back->set_custom_minimum_size({360, 54});
    back->pressed.connect(*back, [this] {
        if (links_) links_->queue_free();
        links_ = nullptr;
        _dialog_closed();
    });
    back->grab_focus();
    links_ = _fit_screen(std::move(d.root));
}

}  // namespace mirk
