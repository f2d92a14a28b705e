// Value-keeping bodies: every operation stores what the display would show.
// The drawn display (labels, bar, pips, buttons, fades) replaces these bodies
// and keeps the readable state.
#include "scripts/hud.hpp"

#include <algorithm>

namespace mirk {

namespace {
constexpr std::size_t LOG_CAP = 256;
}

CairnelHUD::CairnelHUD(const Globals& g) : CanvasLayer("CairnelHUD"), g_(g) {
    layer = LAYER;
    set_process_mode(plat::ProcessMode::Always);
}

void CairnelHUD::keep(std::vector<std::string>& log, const std::string& text) {
    if (log.size() >= LOG_CAP) log.erase(log.begin());
    log.push_back(text);
}

void CairnelHUD::set_score(long long m) { score_text_ = std::to_string(m) + " m"; }
void CairnelHUD::set_best(long long m) { best_text_ = "BEST " + std::to_string(m) + " m"; }
void CairnelHUD::set_shards(long long n) { shards_text_ = "SHARDS " + std::to_string(n); }
void CairnelHUD::set_charm(int n) { charm_text_ = n > 0 ? "CHARM x" + std::to_string(n) : std::string(); }
void CairnelHUD::set_morvath(double v) { morvath_ = v; }
void CairnelHUD::set_pips(int stumbles) { pips_spent_ = std::clamp(stumbles, 0, 3); }

void CairnelHUD::flash(const std::string& text) {
    banner_text_ = text;
    banner_t_ = BANNER_TIME;
    keep(banner_log_, text);
}

void CairnelHUD::note(const std::string& text) {
    line_text_ = text;
    line_t_ = line_len_ = NOTE_TIME;
    line_whisper_ = false;
    keep(note_log_, text);
}

void CairnelHUD::whisper(const std::string& text) {
    line_text_ = text;
    line_t_ = line_len_ = WHISPER_TIME;
    line_whisper_ = true;
    keep(whisper_log_, text);
}

void CairnelHUD::set_salt(bool active) { salt_visible_ = active; }
void CairnelHUD::set_warning(const std::string& text) { warning_text_ = text; }
void CairnelHUD::set_touch_visible(bool v) { touch_visible_ = v; }

void CairnelHUD::process(double dt) {
    banner_t_ = std::max(0.0, banner_t_ - dt);
    line_t_ = std::max(0.0, line_t_ - dt);
}

}  // namespace mirk
