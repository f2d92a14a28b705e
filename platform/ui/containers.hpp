#pragma once
// Containers: controls that place their child controls themselves (anchors of
// the children are ignored) and take their minimum size from them. Hidden
// children take no space.
//   VBox / HBox     a column / row with separation, alignment and expand flags
//   Center          children at their minimum size, centred
//   Margin          children inset by per-side margins
//   PanelContainer  draws a PanelStyle; children inset by the style's margins
//   Grid            a fixed number of columns; expand flags widen columns/rows
#include <vector>

#include "platform/ui/control.hpp"

namespace plat {

class Container : public Control {
public:
    explicit Container(std::string name = {});

protected:
    bool takes_child_minimum() const override { return true; }
    /// Calls fn(child) for every visible child control, in order.
    template <class F> void for_each_child(F&& fn) const {
        for (std::size_t i = 0; i < child_count(); ++i)
            if (auto* c = dynamic_cast<Control*>(child(i)); c && c->visible && !c->is_queued_for_deletion()) fn(*c);
    }
    /// The largest minimum size among the visible children.
    Vec2 largest_child_minimum() const;
    /// Fits every visible child into the same rect.
    void fit_children(Rect2 r);
};

/// Where a box puts its children when none expands.
enum class BoxAlign : std::uint8_t { Begin, Center, End };

class Box : public Container {
public:
    Box(bool vertical, std::string name = {});

    void set_separation(float px);
    float separation() const { return separation_; }
    void set_alignment(BoxAlign a);
    BoxAlign alignment() const { return align_; }
    bool is_vertical() const { return vertical_; }

protected:
    Vec2 compute_minimum_size() const override;
    void layout_children() override;

private:
    struct Slot { Control* c; float min, size, ratio; bool stretch; };
    std::vector<Slot> slots_;
    bool vertical_;
    float separation_ = 4;
    BoxAlign align_ = BoxAlign::Begin;
};

class VBox : public Box {
public:
    explicit VBox(std::string name = {}) : Box(true, std::move(name)) {}
};

class HBox : public Box {
public:
    explicit HBox(std::string name = {}) : Box(false, std::move(name)) {}
};

class Center : public Container {
public:
    using Container::Container;

protected:
    Vec2 compute_minimum_size() const override { return largest_child_minimum(); }
    void layout_children() override;
};

class Margin : public Container {
public:
    using Container::Container;
    void set_margins(float left, float top, float right, float bottom);
    void set_margins(float all) { set_margins(all, all, all, all); }
    float margin(int side) const { return margins_[side]; }  ///< 0 left, 1 top, 2 right, 3 bottom

protected:
    Vec2 compute_minimum_size() const override;
    void layout_children() override;

private:
    float margins_[4] = {0, 0, 0, 0};
};

class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = {});
    void set_style(const PanelStyle& s);
    const PanelStyle& style() const { return style_; }

protected:
    Vec2 compute_minimum_size() const override;
    void layout_children() override;
    void paint(Canvas& canvas) override;

private:
    PanelStyle style_;
};

class Grid : public Container {
public:
    explicit Grid(int columns = 1, std::string name = {});
    void set_columns(int n);
    int columns() const { return columns_; }
    void set_separation(float h, float v);

protected:
    Vec2 compute_minimum_size() const override;
    void layout_children() override;

private:
    struct Tracks;
    void measure(Tracks& t) const;
    int columns_;
    float h_sep_ = 4, v_sep_ = 4;
};

}  // namespace plat
