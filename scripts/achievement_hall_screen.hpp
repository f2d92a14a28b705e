#pragma once
// AchievementHallScreen: the hall of deeds. The player's name with its title,
// the choice among the earned titles, the count of deeds and one line per
// deed of the table, earned ones bright.
#include <string>
#include <vector>

#include "platform/ui/option_list.hpp"
#include "scripts/menu_screen.hpp"

namespace mirk {

class AchievementHallScreen : public MenuScreen {
public:
    explicit AchievementHallScreen(const Globals& g);

    /// The title choice, or null when no title is earned.
    plat::OptionList* title_choice() const { return choice_; }
    /// The thirty deed lines in table order.
    const std::vector<plat::Label*>& deed_lines() const { return lines_; }
    /// A deed's line as the hall writes it.
    static std::string deed_line(std::string_view name, std::string_view desc, std::int64_t shards, bool earned);

protected:
    void build_frame() override;
    void rebuild() override;

private:
    plat::VBox* column_ = nullptr;
    plat::OptionList* choice_ = nullptr;
    std::vector<plat::Label*> lines_;
};

}  // namespace mirk
