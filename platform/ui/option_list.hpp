#pragma once
// OptionList: one choice out of a list of texts, shown in place with a
// previous and a next arrow. A press on the left arrow steps back, anywhere
// else steps on (wrapping round); Left/Right (and the d-pad) step while it is
// focused. It never opens a pop-up, so it works the same with a pointer,
// a keyboard and a gamepad.
#include <string>
#include <vector>

#include "platform/ui/button.hpp"

namespace plat {

class OptionList : public Button {
public:
    explicit OptionList(std::string name = {});

    void add_item(std::string text);
    void clear_items();
    int item_count() const { return int(items_.size()); }
    const std::string& item_text(int i) const { return items_[std::size_t(i)]; }
    /// Shows item `i` (-1: none) without raising item_selected; out-of-range indices are refused.
    void select(int i);
    int selected() const { return selected_; }
    /// Steps by `delta` items (wrapping when `wrap_around`) and raises item_selected on a change.
    void step(int delta);

    bool wrap_around = true;
    float arrow_zone = 28;  ///< width of each arrow's area inside the margins
    Signal<int> item_selected;

protected:
    Vec2 compute_minimum_size() const override;
    void paint(Canvas& canvas) override;
    bool gui_event(const GuiEvent& e, Gui& gui) override;
    void activate() override;

private:
    std::vector<std::string> items_;
    int selected_ = -1;
    float press_x_ = 0;
};

}  // namespace plat
