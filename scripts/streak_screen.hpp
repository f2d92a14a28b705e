#pragma once
// StreakScreen: the 30-day tribute as a calendar of rewards, with today's
// claim and mercy for a missed day. It reads the profile only; the claims are
// the shell's answers to its notifications (claim_pressed, mercy_ad_pressed,
// mercy_stone_pressed), after which the shell calls refresh().
#include <string>

#include "scripts/menu_screen.hpp"

namespace mirk {

class StreakScreen : public MenuScreenT<StreakOverlay> {
public:
    explicit StreakScreen(const Globals& g);

    enum class CellState { Future, Today, Claimed };
    /// What a day's cell shows (tests and the screenshot tour).
    struct Cell {
        int day = 0;
        CellState state = CellState::Future;
        bool milestone = false;
        plat::PanelContainer* panel = nullptr;
    };
    const std::vector<Cell>& cells() const { return cells_; }
    const plat::Label& thanks_label() const { return *thanks_; }
    const plat::Label& info_label() const { return *info_; }
    const plat::Label& mercy_label() const { return *mercy_; }
    plat::Button& claim_button() const { return *claim_; }
    plat::Button& mercy_ad_button() const { return *mercy_ad_; }
    plat::Button& mercy_stone_button() const { return *mercy_stone_; }

    /// The panel looks of the three cell states and of a milestone day.
    static plat::PanelStyle cell_style(CellState state, bool milestone, bool colorblind);

protected:
    void build_frame() override;
    void rebuild() override;
    void process(double dt) override;
    void on_resized() override;

private:
    void fit_calendar();
    void add_cell(int day, CellState state);

    plat::Label* thanks_ = nullptr;
    plat::VBox* outer_ = nullptr;
    plat::Scroll* scroll_ = nullptr;
    bool reveal_today_ = false;
    plat::Grid* grid_ = nullptr;
    plat::Label* info_ = nullptr;
    plat::Button* claim_ = nullptr;
    plat::Label* mercy_ = nullptr;
    plat::HBox* mercy_row_ = nullptr;
    plat::Button* mercy_ad_ = nullptr;
    plat::Button* mercy_stone_ = nullptr;
    std::vector<Cell> cells_;
};

}  // namespace mirk
