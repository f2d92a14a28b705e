#pragma once
// ShardLinkScreen: the overlay that links the profile to a Lorewell hoard and
// syncs it; the shell opens it from the title's LINK LOREWELL. Not linked: an
// explanation, the code entry and LINK HOARD; linked: SYNC HOARD and UNLINK.
// Below, the result text and BACK, which raises back_pressed (the shell closes
// the screen; Escape and gamepad B close the rune keys first). The panel is
// rebuilt whenever the link state changes. Requests belong to the screen:
// closing it drops their answers.
//
// The code entry takes typed text and pastes (blanks around a pasted code are
// dropped). Where there is no keyboard at hand (gamepad A on the entry, a tap
// on it on a touch screen) the rune keys open: 0-9 and A-Z, a key that takes
// the last character back and DONE, all reachable by d-pad, mouse and touch.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "scripts/overlay_screen.hpp"
#include "scripts/shard_link.hpp"

namespace plat { class Button; class Label; class LineEdit; class VBox; }

namespace mirk {

struct Globals;
class CodeEntry;
class RuneKeys;

class ShardLinkScreen : public OverlayScreen {
public:
    static constexpr std::string_view TEXT_FLYING = "The raven flies...";
    static constexpr std::string_view TEXT_INTRO =
        "Watch episodes in the Lorewell app to earn Bone Shards.\n"
        "In the Lorewell: Ranks tab, Bone Shard Hoard, tap Get game link code.\n"
        "Enter the 6-letter code below.";
    static constexpr std::string_view TEXT_LINKED =
        "Your Lorewell hoard is linked.\nShards from newly watched episodes land here when you sync.";
    static constexpr int CODE_LENGTH = 6;

    /// Talks to the hall's shard service when the hall is set, else to ShardLink::configured_base(),
    /// through the platform's HTTP client (HallClient::shard_base).
    explicit ShardLinkScreen(const Globals& globals);
    /// The same with another shard link (tests point it at their own service).
    ShardLinkScreen(const Globals& globals, ShardLink link);
    ~ShardLinkScreen() override;

    /// Escape and gamepad B: closes the rune keys when they are open, else BACK.
    void back() override;

    // --- what the screen shows (tests, diagnostics) ---------------------------------
    bool linked_view() const { return linked_view_; }
    const std::string& result_text() const;
    /// The code entry (null in the linked view).
    plat::LineEdit* code_entry() const;
    /// The button of the current view with this text ("LINK HOARD", "BACK", ...), or null.
    plat::Button* button(std::string_view text) const;
    /// The rune keys while they are open, else null.
    plat::Control* rune_keys() const;
    /// Opens the rune keys for the code entry (not linked only).
    void open_rune_keys();

protected:
    void build() override;

private:
    void _rebuild();
    void _on_link();
    void _on_sync();
    void _on_unlink();
    void _on_back();
    void _set_result(std::string_view text);

    const Globals& g_;
    ShardLink link_;
    plat::VBox* list_ = nullptr;
    plat::Label* result_ = nullptr;
    CodeEntry* entry_ = nullptr;
    RuneKeys* keys_ = nullptr;
    bool linked_view_ = false;
};

}  // namespace mirk
