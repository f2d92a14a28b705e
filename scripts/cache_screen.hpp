#pragma once
// CacheScreen: the Morvath's daily cache. One opening a day; the result of the
// last opening stays shown after the rebuild, and a running skin loan counts
// down its hours and minutes.
#include <string>

#include "scripts/menu_screen.hpp"

namespace mirk {

class CacheScreen : public MenuScreen {
public:
    explicit CacheScreen(const Globals& g);

    /// "Trial burning: <skin>: <h>h <m>m left" for `seconds_left` of a loan.
    static std::string trial_line(std::string_view skin_name, std::int64_t seconds_left);
    const plat::Label& result_label() const { return *result_; }
    /// The trial line, or null when no loan runs.
    const plat::Label* trial_label() const { return trial_; }

protected:
    void build_frame() override;
    void rebuild() override;
    void process(double dt) override;

private:
    void open_cache();
    void update_trial();

    plat::VBox* state_ = nullptr;  ///< the button or the empty line, and the trial line
    plat::Label* trial_ = nullptr;
    plat::Label* result_ = nullptr;
    double since_tick_ = 0.0;
};

}  // namespace mirk
