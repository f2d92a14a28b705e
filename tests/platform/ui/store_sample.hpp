/*
 * Builds a fixed widget tree under a caller's node and hands back raw pointers to the parts a test
 * may want to reach. build_store_sample makes one icon texture, sets up the header, balance line
 * and divider, then adds the asked number of cards to a scrolled column, with card_style and
 * style_button giving them their looks. Texts, prices and button states follow from the row index
 * alone, so the same count gives the same content each time. No layout or drawing is asked for
 * here; that is left to the caller.
 */
#pragma once
// A store-like screen built from the toolkit alone: a header, a balance line,
// and a scroll area of rows, each a card with an icon, three labels and two
// buttons. The rendering test draws it; the benchmark lays it out and records
// it frame after frame.
#include <string>
#include <vector>

#include "platform/gfx/texture.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "platform/ui/scroll.hpp"

namespace uitest {

using namespace plat;

namespace palette {
constexpr Color BACKDROP{0.039f, 0.035f, 0.031f};
constexpr Color BONE{0.91f, 0.886f, 0.839f};
constexpr Color DIM{0.722f, 0.69f, 0.627f};
constexpr Color GOLD{0.85f, 0.7f, 0.2f};
constexpr Color BLOOD{0.757f, 0.07f, 0.122f};
constexpr Color BLOOD_BRIGHT{0.831f, 0.122f, 0.173f};
constexpr Color BLOOD_DEEP{0.478f, 0.047f, 0.078f};
constexpr Color EDGE{0.141f, 0.114f, 0.102f};
constexpr Color IRON{0.29f, 0.247f, 0.22f};
}  // namespace palette

// Returned by value, so a caller can alter its style without touching other cards.
inline PanelStyle card_style() {
    PanelStyle s;
    s.face = {0.086f, 0.074f, 0.078f, 0.98f};
    s.border = palette::EDGE;
    s.set_border(1).set_radius(10).set_margins(16, 12);
    return s;
}

/// The primary (blood) or secondary (iron-edged) look, state by state.
inline void style_button(Button& b, bool primary) {
    // Border width, radius and margins are the same for every state and both looks, so a change of
    // state alters colours but not the room around the text.
    auto make = [](Color face, Color border) {
        PanelStyle s;
        s.face = face;
        s.border = border;
        s.set_border(1).set_radius(4).set_margins(22, 12);
        return s;
    };
    // The secondary look uses a clear face for Normal, Disabled and Focus, so there only the
    // border and font colours tell those states apart.
    const Color clear = Color::transparent();
    if (primary) {
        b.set_style(ButtonState::Normal, make(palette::BLOOD_DEEP, palette::BLOOD));
        // Hover is the one state with a shadow. make() takes no shadow, so the style is completed
        // here before it is handed over.
        PanelStyle hover = make(palette::BLOOD, palette::BLOOD_BRIGHT);
        hover.shadow = palette::BLOOD.with_alpha(0.45f);
        hover.shadow_size = 14;
        b.set_style(ButtonState::Hover, hover);
        // The face is BLOOD_DEEP scaled by 0.55, for example 0.478 * 0.55 = 0.2629. It is written
        // out as numbers, so a change to BLOOD_DEEP does not reach it.
        b.set_style(ButtonState::Pressed, make({0.2629f, 0.02585f, 0.0429f}, palette::BLOOD_DEEP));
        b.set_style(ButtonState::Disabled, make({0.09f, 0.08f, 0.07f}, palette::EDGE));
        b.set_style(ButtonState::Focus, make(palette::BLOOD_DEEP, palette::BLOOD_BRIGHT));
        b.set_font_color(ButtonState::Normal, Color::white());
        b.set_font_color(ButtonState::Hover, Color::white());
        b.set_font_color(ButtonState::Pressed, {1, 0.8f, 0.82f});
    } else {
        b.set_style(ButtonState::Normal, make(clear, palette::IRON));
        b.set_style(ButtonState::Hover, make(palette::BLOOD.with_alpha(0.14f), palette::BLOOD));
        b.set_style(ButtonState::Pressed, make(palette::BLOOD.with_alpha(0.25f), palette::BLOOD_DEEP));
        b.set_style(ButtonState::Disabled, make(clear, palette::EDGE));
        b.set_style(ButtonState::Focus, make(clear, palette::BLOOD));
        b.set_font_color(ButtonState::Normal, palette::BONE);
        b.set_font_color(ButtonState::Hover, Color::white());
        b.set_font_color(ButtonState::Pressed, palette::BONE);
    }
    // Disabled and Focus text is the same for both looks, which is why the branches above set only
    // the other three font colours.
    b.set_font_color(ButtonState::Disabled, {0.42f, 0.39f, 0.36f});
    b.set_font_color(ButtonState::Focus, Color::white());
    b.set_font_size(17);
}

/// A small round emblem, so the icons are real textures.
inline TextureRef make_icon() {
    Image img(48, 48, 4);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // Pixel indices run from 0 to 47, so their middle is 23.5. Measuring from there gives
            // -23.5 at x = 0 and +23.5 at x = 47, which keeps the emblem symmetrical.
            const float dx = float(x) - 23.5f, dy = float(y) - 23.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            std::uint8_t* p = img.at(x, y);
            // The ring lies between radius 17 and 22 and the core inside 10; the band between them
            // stays clear. For example x = 43, y = 23 gives d of about 19.5, which is ring.
            const bool ring = d < 22 && d > 17, core = d < 10;
            // Every pixel outside the ring takes the core's red, even the clear ones, so alpha
            // alone marks the edge of the core.
            p[0] = ring ? 216 : 193;
            p[1] = ring ? 178 : 18;
            p[2] = ring ? 51 : 31;
            p[3] = (ring || core) ? 255 : 0;
        }
    return Texture::from_image(std::move(img));
}

// Handles to one card's nodes. The struct frees nothing, and its pointers are good only while the
// tree that holds the nodes lives.
struct StoreRow {
    PanelContainer* card;
    Label *name, *desc, *cost;
    Button *view, *buy;
};

// The pointers follow the same rule as those in StoreRow. rows is in list order, so rows[i] is the
// card built from index i.
struct StoreSample {
    Control* root;
    Label* balance;
    Scroll* scroll;
    Button* back;
    std::vector<StoreRow> rows;
    TextureRef icon;
};

// Adds to whatever parent already holds, so a second call gives a second screen. With a row_count
// of zero or less the list is built but stays empty, and so does rows.
inline StoreSample build_store_sample(Node& parent, int row_count) {
    StoreSample s;
    // Made once, ahead of the loop, so all rows are given the same texture and more rows do not
    // mean more textures.
    s.icon = make_icon();
    s.root = parent.emplace_child<Control>("Store");
    s.root->place(Preset::FullRect);
    s.root->emplace_child<ColorRect>(palette::BACKDROP)->place(Preset::FullRect);
    auto* margin = s.root->emplace_child<Margin>();
    margin->set_margins(40, 14, 40, 14);
    margin->place(Preset::FullRect);
    auto* column = margin->emplace_child<VBox>();
    column->set_separation(10);

    auto* header = column->emplace_child<HBox>();
    auto* title = header->emplace_child<Label>("The Hoard: Store");
    title->set_font_size(30);
    title->color = palette::BONE;
    title->shadow_color = Color{0, 0, 0, 0.9f};
    title->shadow_offset = {0, 4};
    // The title takes the spare width of the header, which pushes BACK to the far end.
    title->set_h_size_flags(SIZE_EXPAND_FILL);
    title->v_align = VAlign::Center;
    s.back = header->emplace_child<Button>("BACK");
    style_button(*s.back, false);
    s.back->set_custom_minimum_size({160, 48});

    s.balance = column->emplace_child<Label>("1240 BONE SHARDS    ·    3 SPIRIT STONES");
    s.balance->color = palette::GOLD;
    s.balance->h_align = HAlign::Center;
    auto* divider = column->emplace_child<ColorRect>(palette::EDGE);
    // Only the height is fixed; the zero leaves the width to the column.
    divider->set_custom_minimum_size({0, 2});

    s.scroll = column->emplace_child<Scroll>();
    // The scroll area takes the height that the header, balance line and divider leave over.
    s.scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* list = s.scroll->emplace_child<VBox>();
    list->set_separation(8);
    for (int i = 0; i < row_count; ++i) {
        StoreRow r;
        r.card = list->emplace_child<PanelContainer>();
        r.card->set_style(card_style());
        auto* line = r.card->emplace_child<HBox>();
        line->set_separation(14);
        auto* icon = line->emplace_child<TextureRect>(s.icon);
        icon->set_v_size_flags(SIZE_SHRINK_CENTER);
        auto* texts = line->emplace_child<VBox>();
        texts->set_separation(2);
        texts->set_h_size_flags(SIZE_EXPAND_FILL);
        // Names count from 1 while the tier cycles through 0 to 3: i = 5 gives "Raven Skin 6
        // [TIER 1 / 3]".
        r.name = texts->emplace_child<Label>("Raven Skin " + std::to_string(i + 1) + "  [TIER " + std::to_string(i % 4) + " / 3]");
        r.name->set_font_size(18);
        r.name->color = palette::BONE;
        r.desc = texts->emplace_child<Label>("Feathers of the mound's watchers, dark as the cairn at night.");
        r.desc->set_font_size(13);
        r.desc->color = palette::DIM;
        // Prices climb by 35 a row: 120, 155, 190 and so on.
        r.cost = texts->emplace_child<Label>(std::to_string(120 + 35 * i) + " bone shards");
        r.cost->set_font_size(14);
        r.cost->color = palette::GOLD;
        r.view = line->emplace_child<Button>("VIEW IN 3D");
        style_button(*r.view, false);
        r.view->set_v_size_flags(SIZE_SHRINK_CENTER);
        // Rows 0, 3, 6 and so on are equipped. The same test disables the button below, so label
        // and state must change together.
        r.buy = line->emplace_child<Button>(i % 3 == 0 ? "EQUIPPED" : "BUY");
        style_button(*r.buy, true);
        r.buy->set_v_size_flags(SIZE_SHRINK_CENTER);
        // A minimum width keeps the short BUY from making a much narrower button than EQUIPPED.
        r.buy->set_custom_minimum_size({150, 0});
        r.buy->set_disabled(i % 3 == 0);
        s.rows.push_back(r);
    }
    return s;
}

}  // namespace uitest
