#include "scripts/save_notice.hpp"

#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/label.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

SaveNotice::SaveNotice(const Globals& g) : PanelContainer("SaveNotice"), g_(g) {
    plat::PanelStyle s = Viking::card_style();
    s.border = Viking::BLOOD;
    s.set_margins(14, 8);
    set_style(s);
    mouse_filter = plat::MouseFilter::Ignore;
    place(plat::Preset::CenterBottom, {0, 0}, {0, 10});
    set_grow(plat::Grow::Both, plat::Grow::Begin);
    label_ = add_child(g.viking.body_label("", 14, Viking::INK));
    label_->set_autowrap(true);
    label_->set_custom_minimum_size({820, 0});  // one line in a 960-wide window, under the screen's last row
    visible = false;
    refresh();
}

std::string SaveNotice::text_for(const std::string& reason) {
    return "Your progress could not be saved: " + reason + ". It is kept and saved again when possible.";
}

namespace {

/// The profile's reason first; else the reason of any other kept file whose save fails
/// (the warband, the gifts, the key bindings). Lower-cased for the middle of a sentence:
/// "... could not be saved: no space left on device."
std::string failing_reason(const Globals& g) {
    const auto& failing = g.platform.files.failing_saves();
    std::string reason = !g.save_data.save_error().empty() ? g.save_data.save_error()
                         : failing.empty()                 ? std::string()
                                                           : failing.begin()->second;
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = char(reason[0] - 'A' + 'a');
    return reason;
}

}  // namespace

void SaveNotice::refresh() {
    const std::string reason = failing_reason(g_);
    if (reason == reason_ && visible == !reason.empty()) return;
    reason_ = reason;
    visible = !reason.empty();
    if (visible) label_->set_text(text_for(reason));
}

void SaveNotice::process(double) { refresh(); }

}  // namespace mirk
