#pragma once
// SettingsScreen: the player's switches, the brightness slider, reduce motion
// and the keys of jump, slide and pause. Every change is stored and saved at
// once and takes effect without a restart (the sky's glow from the next run).
//
// The online hall's address is typed or pasted into its card and kept in the
// profile when SAVE ADDRESS (or Enter) finds it acceptable: https, or http to
// this machine; empty keeps the game offline. The shell picks it up when the
// screen closes.
//
// Rebinding: ADD KEY waits for the next key press and adds that key to the
// action (a key of another action moves over; Escape cancels the wait);
// RESET KEYS gives every action the game's own keys back. The keys live in
// the preferences file, apart from the profile.
#include <map>
#include <string>

#include "platform/ui/line_edit.hpp"
#include "platform/ui/slider.hpp"
#include "scripts/menu_screen.hpp"

namespace mirk {

class SettingsScreen : public MenuScreen {
public:
    explicit SettingsScreen(const Globals& g);

    /// The brightness as its text: "%d%%" of brightness x 100, rounded.
    static std::string brightness_text(double brightness);

    /// A switch by the profile value it sets ("colorblind", "frame_cap_30", "fx_high",
    /// "haptics", "muted", "reduce_motion"), or null.
    plat::Switch* switch_for(std::string_view value) const;
    plat::Slider& brightness_slider() const { return *slider_; }
    const plat::Label& brightness_label() const { return *value_; }
    /// The keys line of an action, or null.
    const plat::Label* keys_label(std::string_view action) const;
    /// The answer to the last rebinding.
    const plat::Label& keys_result() const { return *keys_result_; }
    /// The hall address entry, and the answer to the last SAVE ADDRESS.
    plat::LineEdit& hall_entry() const { return *hall_entry_; }
    const plat::Label& hall_result() const { return *hall_result_; }
    /// Keeps the entry's address (trimmed) when it is acceptable, else refuses it and keeps
    /// the profile's.
    void save_hall_address();
    /// The action waiting for a key, or empty.
    const std::string& waiting_for() const { return waiting_; }

protected:
    void build_frame() override;
    void rebuild() override;
    void input(const plat::InputEvent& e) override;

private:
    void add_switch_row(std::string_view value, std::string_view title, std::string_view desc, bool on,
                        std::function<void(bool)> change);
    void add_brightness_card();
    void add_keys_section();
    void add_hall_card();
    void wait_for_key(const std::string& action);
    void stop_waiting(const std::string& answer);
    void show_keys();
    plat::VBox* card_text(plat::Control& row, std::string_view title, std::string_view desc);

    plat::VBox* list_ = nullptr;
    std::map<std::string, plat::Switch*, std::less<>> switches_;
    plat::Slider* slider_ = nullptr;
    plat::Label* value_ = nullptr;
    std::map<std::string, plat::Label*, std::less<>> keys_;
    std::map<std::string, plat::Button*, std::less<>> add_buttons_;
    plat::Label* keys_result_ = nullptr;
    plat::LineEdit* hall_entry_ = nullptr;
    plat::Label* hall_result_ = nullptr;
    std::string waiting_;
    plat::Key swallow_release_ = plat::Key::Unknown;  ///< the captured key's release is the screen's too
};

}  // namespace mirk
