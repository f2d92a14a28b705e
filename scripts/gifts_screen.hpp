#pragma once
// GiftsScreen: an overlay opened from the title: how many gifts are left
// today, a choice of gift kind, a send button per friend, the inbox with a
// claim button per gift, and an invitation by name. Rebuilt after every
// action from the gifts service; the chosen kind starts as "shard_pack".
#include <string>

#include "scripts/panel_screen.hpp"

namespace mirk {

class LocalGiftProvider;

class GiftsScreen : public PanelScreen {
public:
    explicit GiftsScreen(const Globals& g);
    const std::string& chosen_kind() const { return kind_; }

protected:
    void fill() override;

private:
    std::string kind_ = "shard_pack";
};

}  // namespace mirk
