#pragma once
// SaveNotice: the small on-screen notice that the player's progress could not be
// saved, with the reason, on the title and game-over screens. It follows the
// profile's last save and every other kept file's (warband, gifts, key
// bindings): shown while a save fails (one notice, the profile's cause first)
// and gone once each failing file has been saved again.
#include <string>

#include "platform/ui/containers.hpp"
#include "scripts/globals.hpp"

namespace plat { class Label; }

namespace mirk {

class SaveNotice : public plat::PanelContainer {
public:
    explicit SaveNotice(const Globals& g);

    /// "Your progress could not be saved: <reason>. It is kept and saved again when possible."
    static std::string text_for(const std::string& reason);
    /// Shows or hides the notice from the profile's last save.
    void refresh();
    const std::string& shown_reason() const { return reason_; }
    plat::Label& label() const { return *label_; }

protected:
    void process(double dt) override;

private:
    const Globals& g_;
    plat::Label* label_ = nullptr;
    std::string reason_;
};

}  // namespace mirk
