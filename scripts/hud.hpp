#pragma once
// CairnelHUD: the in-run display (distance, best, stumble pips, chase meter,
// warnings, shards, ward charges, banner and message line, touch controls).
// It is a layer of its own above the run world (layer 5) and keeps running
// while the run is paused. The run controller sets its values; the HUD holds
// no game state beyond what it shows, and that state stays readable (tests,
// diagnostics).
#include <string>
#include <vector>

#include "platform/gfx/canvas_item.hpp"
#include "scripts/globals.hpp"

namespace plat { class Button; class Control; class Label; class Panel; class ProgressBar; class VBox; }

namespace mirk {

class CairnelHUD : public plat::CanvasLayer {
public:
    static constexpr int LAYER = 5;
    static constexpr double BANNER_TIME = 1.4;
    static constexpr double NOTE_TIME = 2.2;
    static constexpr double WHISPER_TIME = 6.0;
    /// The chase meter pulses from this value up.
    static constexpr double PULSE_FROM = 70.0;
    /// Touch buttons: large from this visible height up (tall, portrait windows).
    static constexpr float TALL_WINDOW = 1000.0f;
    static constexpr plat::Vec2 TOUCH_SMALL{150, 92};
    static constexpr plat::Vec2 TOUCH_LARGE{190, 116};

    explicit CairnelHUD(const Globals& g);
    ~CairnelHUD() override;

    /// Score text "%d m".
    void set_score(long long m);
    /// Best text "BEST %d m".
    void set_best(long long m);
    /// Shards text "SHARDS %d".
    void set_shards(long long n);
    /// "CHARM x%d" above 0, else empty.
    void set_charm(int n);
    /// Chase meter value 0..100 (colour and pulse follow it).
    void set_morvath(double v);
    /// Pip i is spent when i < stumbles.
    void set_pips(int stumbles);
    /// Banner at full opacity, fading out over 1.4 s.
    void flash(const std::string& text);
    /// Message line in gold, fading out over 2.2 s.
    void note(const std::string& text);
    /// Message line tinted pale, fading out over 6 s.
    void whisper(const std::string& text);
    /// Shows or hides the salt indicator.
    void set_salt(bool active);
    /// Shows the warning; an empty text hides it.
    void set_warning(const std::string& text);
    /// Shows or hides the jump and slide buttons (the pause button always stays).
    void set_touch_visible(bool v);
    /// True when the jump button is shown.
    bool touch_visible() const { return touch_visible_; }
    /// Hides the banner and the message line while held (the pause text stands where they
    /// do); their fades go on meanwhile, so a message whose time ran out stays gone.
    void hold_messages(bool held);
    bool messages_held() const { return messages_held_; }
    void show() { visible = true; }
    void hide() { visible = false; }

    plat::Signal<> slide_pressed;
    plat::Signal<> jump_pressed;
    plat::Signal<> jump_released;
    plat::Signal<> pause_pressed;

    // --- what the display shows now (read by tests and diagnostics) -------------
    const std::string& score_text() const { return score_text_; }
    const std::string& best_text() const { return best_text_; }
    const std::string& shards_text() const { return shards_text_; }
    const std::string& charm_text() const { return charm_text_; }
    double morvath_value() const { return morvath_; }
    int pips_spent() const { return pips_spent_; }
    const std::string& banner_text() const { return banner_text_; }
    const std::string& line_text() const { return line_text_; }
    bool line_is_whisper() const { return line_whisper_; }
    bool salt_visible() const { return salt_visible_; }
    const std::string& warning_text() const { return warning_text_; }
    /// Every banner, note and whisper text since the HUD was made, oldest first (capped).
    const std::vector<std::string>& banners() const { return banner_log_; }
    const std::vector<std::string>& notes() const { return note_log_; }
    const std::vector<std::string>& whispers() const { return whisper_log_; }

    // --- the drawn elements (tests, the screenshot tour) ----------------------------------
    plat::Label& score_label() const { return *score_; }
    plat::Label& best_label() const { return *best_; }
    plat::Panel& pip(int i) const { return *pips_[i]; }
    plat::Label& meter_caption() const { return *meter_caption_; }
    plat::ProgressBar& meter() const { return *meter_; }
    plat::Label& warning_label() const { return *warning_; }
    plat::Label& salt_label() const { return *salt_; }
    plat::Label& shards_label() const { return *shards_; }
    plat::Label& charm_label() const { return *charm_; }
    plat::Label& banner_label() const { return *banner_; }
    plat::Label& line_label() const { return *line_; }
    plat::Button& slide_button() const { return *slide_; }
    plat::Button& jump_button() const { return *jump_; }
    plat::Button& pause_button() const { return *pause_; }
    plat::VBox& top_left() const { return *top_left_; }
    plat::VBox& top_center() const { return *top_center_; }
    plat::VBox& top_right() const { return *top_right_; }
    /// The safe-area insets measured when the display was built (0 when 1 px or less).
    float top_inset() const { return top_inset_; }
    float bottom_inset() const { return bottom_inset_; }
    /// Banner and message line opacity now.
    float banner_opacity() const;
    float line_opacity() const;

protected:
    void process(double dt) override;

private:
    static void keep(std::vector<std::string>& log, const std::string& text);
    void build();
    void measure_safe_area();
    void fit_touch();
    void set_pip_style(int i, bool spent);

    const Globals& g_;
    std::string score_text_ = "0 m", best_text_ = "BEST 0 m", shards_text_ = "SHARDS 0", charm_text_;
    double morvath_ = 0.0;
    int pips_spent_ = 0;
    std::string banner_text_, line_text_, warning_text_;
    double banner_t_ = 0.0, line_t_ = 0.0, line_len_ = NOTE_TIME;
    bool line_whisper_ = false;
    bool salt_visible_ = false;
    bool touch_visible_ = false;
    bool messages_held_ = false;
    std::vector<std::string> banner_log_, note_log_, whisper_log_;

    bool colorblind_applied_ = false;
    double pulse_t_ = 0.0;
    bool stretched_ = false;
    float top_inset_ = 0, bottom_inset_ = 0;
    plat::Label *score_ = nullptr, *best_ = nullptr, *pips_caption_ = nullptr;
    plat::Panel* pips_[3] = {};
    plat::Label *meter_caption_ = nullptr, *warning_ = nullptr, *salt_ = nullptr;
    plat::ProgressBar* meter_ = nullptr;
    plat::Label *shards_ = nullptr, *charm_ = nullptr, *banner_ = nullptr, *line_ = nullptr;
    plat::Button *slide_ = nullptr, *jump_ = nullptr, *pause_ = nullptr;
    plat::VBox *top_left_ = nullptr, *top_center_ = nullptr, *top_right_ = nullptr;
    plat::Color line_tint_ = plat::Color::white();
};

}  // namespace mirk
