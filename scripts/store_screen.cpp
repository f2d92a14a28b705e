/*
 * Builds the store's column from the profile and turns button presses into SaveData calls.
 * build_frame makes the lasting parts, the balance, status line and scrolling column; rebuild
 * empties the column and fills it again, top to bottom, from the profile as it stands. Tier and
 * skin cards carry their action as a closure, whose result goes to on_buy or on_equip; these
 * report it and then refresh, so prices, tiers and button states follow the profile. on_view
 * touches only the showcase and its caption, so a preview lasts until the next rebuild.
 */
#include "scripts/store_screen.hpp"

#include <algorithm>

#include "platform/core/scene_tree.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/rune_divider.hpp"
#include "scripts/save_data.hpp"
#include "scripts/store_products.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

constexpr float CARD_GAP = 10;
constexpr float SWATCH = 56;
// Spelled as its two UTF-8 bytes, so the text does not depend on the encoding of this source file.
const std::string DOT = "\xC2\xB7";  // the middle dot

// Joins number and unit with one space: 40 and "spirit stones" give "40 spirit stones".
std::string count_text(std::int64_t n, std::string_view unit) { return std::to_string(n) + " " + std::string(unit); }

// Exact match by linear search; an empty list owns nothing.
bool owns(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

StoreScreen::StoreScreen(const Globals& g) : MenuScreen(g, "StoreScreen") {}

// --- the fixed frame -----------------------------------------------------------------------------

void StoreScreen::build_frame() {
    add_backdrop(0.96f);
    outer_ = add_margins(40, 14)->emplace_child<plat::VBox>("Outer");
    outer_->set_separation(6);
    add_header(*outer_, "The Hoard: Store");
    balance_ = outer_->add_child(g_.viking.tracked_label("", 15, Viking::GOLD, 0.1f));
    status_ = outer_->add_child(g_.viking.body_label("", 14, g_.viking.acc_bright()));
    status_->set_name("status");
    // Keeps the line at least 18 high while it has no text, which limits how far the column shifts
    // when a refusal appears.
    status_->set_custom_minimum_size({0, 18});
    outer_->add_child(Viking::divider());
    auto [scroll, column] = add_scroll_column(*outer_, CARD_GAP);
    // Both pointers outlast a rebuild, which clears the column's children but not the column or
    // its scroll.
    scroll_ = scroll;
    column_ = column;
}

// --- the column ------------------------------------------------------------------------------------

void StoreScreen::rebuild() {
    // The closures made below capture this reference, so a press acts on the live profile, not on
    // the values the card was drawn with. The profile must therefore outlive the cards.
    SaveData& s = g_.save_data;
    balance_->set_text(std::to_string(s.bone_shards) + " BONE SHARDS    " + DOT + "    " +
                       std::to_string(s.spirit_stones) + " SPIRIT STONES");
    // The showcase and its caption go with the other cards, so showcase_ and caption_ are stale
    // until add_showcase_card sets them again. Nothing that uses them may come between these two
    // calls.
    clear(*column_);
    add_showcase_card();

    add_heading("UPGRADES");
    for (const TrackInfo& t : UPGRADE_INFO) {
        // The price text and the affordability test both get this one tier, so the button is
        // enabled against the same price it shows.
        const std::int64_t tier = s.upgrade_tier(t.id);
        // The closure keeps its own copy of the id, because it runs long after this pass of the
        // loop has ended.
        std::string id(t.id);
        add_tier_card(id, t.name, t.desc, s.tier_text(t.id), s.effect_text(t.id), s.next_effect_text(t.id),
                      s.cost_text_for(tier, MAX_TIER), s.can_afford_tier(tier, MAX_TIER),
                      [&s, id] { return s.purchase_upgrade(id); });
    }

    add_heading("FOLKLORE WARDING TOOLS: they ward, never harm");
    for (const TrackInfo& t : WARD_INFO) {
        // Wards have their own tier, texts and purchase call but share the upgrades' price
        // functions and MAX_TIER.
        const std::int64_t tier = s.ward_tier(t.id);
        std::string id(t.id);
        add_tier_card(id, t.name, t.desc, s.ward_tier_text(t.id), s.ward_effect_text(t.id), s.ward_next_text(t.id),
                      s.cost_text_for(tier, MAX_TIER), s.can_afford_tier(tier, MAX_TIER),
                      [&s, id] { return s.purchase_ward(id); });
    }

    add_heading("RAVEN COMPANION");
    for (const TrackInfo& t : RAVEN_INFO) {
        const std::int64_t tier = s.raven_tier(t.id);
        const bool top = tier >= RAVEN_MAX_TIER;
        // RAVEN_COSTS is indexed by the tier already held: at tier 0 the next step costs
        // RAVEN_COSTS[0]. The top tier has no next step, so the lookup is skipped to stay inside
        // the table; the 0 is not shown, since the card then says "MAX" and its button is
        // disabled.
        const std::int64_t price = top ? 0 : RAVEN_COSTS[std::size_t(tier)];
        std::string id(t.id);
        add_tier_card(id, t.name, t.desc,
                      "TIER " + std::to_string(tier) + " / " + std::to_string(RAVEN_MAX_TIER),
                      s.raven_effect_text(t.id), s.raven_next_text(t.id),
                      top ? "MAX" : count_text(price, "bone shards"), !top && s.bone_shards >= price,
                      [&s, id] { return s.purchase_raven(id); });
    }

    // Fills a card for any runner skin from the skin table. Name, price and buy action come from
    // the caller because they differ by section; the gifts pass an empty buy, which works because
    // an owned card is wired to equip instead. The lambda captures rebuild's locals by reference
    // and must not outlive it, while the closures stored in the card hold only the profile
    // reference and a copy of the id.
    auto runner_card = [&](const SkinInfo& info, std::string name, std::string cost, std::function<OpResult()> buy) {
        SkinCard c;
        c.id = std::string(info.id);
        c.name = std::move(name);
        c.desc = std::string(info.desc);
        c.cost = std::move(cost);
        c.owned = owns(s.skins_owned, info.id);
        c.equipped = c.owned && s.skin == info.id;  // a loaned skin worn is still for sale here
        c.buy = std::move(buy);
        c.equip = [&s, id = c.id] { return s.equip_skin(id); };
        return c;
    };
    auto raven_card = [&](const SkinInfo& info) {
        SkinCard c;
        c.kind = SkinKind::Raven;
        c.id = std::string(info.id);
        c.name = std::string(info.name);
        c.desc = std::string(info.desc);
        // Shards are tested first, so a skin with both prices would show only the shards. With 0
        // shards and 3 stones the text is "3 spirit stones"; with neither it is "Free".
        c.cost = info.shards > 0   ? count_text(info.shards, "bone shards")
                 : info.stones > 0 ? count_text(info.stones, "spirit stones")
                                   : "Free";
        c.owned = owns(s.raven_skins_owned, info.id);
        // Goes by the worn id alone, without the ownership test that runner_card makes.
        c.equipped = s.raven_skin == info.id;
        c.buy = [&s, id = c.id] { return s.purchase_raven_skin(id); };
        c.equip = [&s, id = c.id] { return s.equip_raven_skin(id); };
        return c;
    };

    add_heading("Raven skins: visual only", 15);
    for (std::string_view id : RAVEN_SKIN_ORDER) {
        const SkinInfo* info = s.raven_skin_info(id);
        // Ids without a table entry are skipped. Streak-only ravens are not for sale and get their
        // card among the gifts, once owned.
        if (info && !info->streak_only()) add_skin_card(raven_card(*info));
    }

    add_heading("RUNNER SKINS: VISUAL ONLY");
    for (std::string_view id : SKIN_ORDER) {
        const SkinInfo* info = s.skin_info(id);
        // Skins given by the streak or the marks are not sold either; the gifts section shows them
        // when owned.
        if (!info || info->streak_only() || info->marks_only()) continue;
        std::string sid(id);
        add_skin_card(runner_card(*info, std::string(info->name), s.skin_cost_text(id),
                                  [&s, sid] { return s.purchase_skin(sid); }));
    }

    const std::vector<SkinInfo> seasonal = s.active_seasonal_skins();
    // The heading is added only when a card will follow it. An owned seasonal skin has its card
    // here during its season and moves to the "YOURS TO KEEP" section afterwards.
    if (!seasonal.empty()) {
        add_heading("LIMITED DROPS: GONE WHEN THE SEASON TURNS");
        for (const SkinInfo& info : seasonal) {
            std::string sid(info.id);
            add_skin_card(runner_card(info, std::string(info.name) + "  [LIMITED]", s.skin_cost_text(info.id),
                                      [&s, sid] { return s.purchase_skin(sid); }));
        }
    }

    // Stays in scope until the end of rebuild because the section of kept skins checks this list
    // to see which owned event skins already have a card.
    const std::vector<EventSkin> events = s.event_skins();
    if (!events.empty()) {
        add_heading("EVENT EXCLUSIVE: SEVEN NIGHTS OF TERROR");
        add_note("Earnable only while the event is live. Once yours, it is yours forever: it will never return.");
        for (const EventSkin& e : events) {
            // An EventSkin is not a SkinInfo, so runner_card cannot take it and the card is filled
            // by hand.
            SkinCard c;
            c.id = e.id;
            c.name = e.name + "  [EVENT]";
            c.desc = e.desc;
            // An event skin can cost both currencies at once. With 100 shards and 2 stones the
            // parts join, around the middle dot, as "100 bone shards" and "2 spirit stones"; a
            // single part stands alone, and no parts give "FREE".
            std::vector<std::string> parts;
            if (e.shards > 0) parts.push_back(count_text(e.shards, "bone shards"));
            if (e.stones > 0) parts.push_back(count_text(e.stones, "spirit stones"));
            c.cost = parts.empty() ? "FREE" : parts.size() == 1 ? parts[0] : parts[0] + "  " + DOT + "  " + parts[1];
            c.owned = owns(s.skins_owned, e.id);
            c.equipped = c.owned && s.skin == e.id;
            c.buy = [&s, id = e.id] { return s.purchase_event_skin(id); };
            c.equip = [&s, id = e.id] { return s.equip_skin(id); };
            add_skin_card(c);
        }
    }

    // The Morvath's gifts: the streak's skins, the marks' skin, a running loan. The streak's
    // raven skin is his gift too; no other card would let it be worn.
    std::vector<const SkinInfo*> earned;
    // The pointers are dereferenced below without a null test, so each owned id taken from
    // STREAK_SKIN_ORDER must also have an entry in the skin table.
    for (std::string_view id : STREAK_SKIN_ORDER)
        if (owns(s.skins_owned, id)) earned.push_back(s.skin_info(id));
    if (owns(s.skins_owned, "marked_by_morvath")) earned.push_back(s.skin_info("marked_by_morvath"));
    std::vector<const SkinInfo*> earned_ravens;
    for (std::string_view id : RAVEN_SKIN_ORDER) {
        const SkinInfo* info = s.raven_skin_info(id);
        // The counterpart of the filter in the raven section: that one drops streak-only skins,
        // this one takes them if owned, so no raven gets a card in both places.
        if (info && info->streak_only() && owns(s.raven_skins_owned, id)) earned_ravens.push_back(info);
    }
    const bool loan = s.trial_active();
    if (!earned.empty() || !earned_ravens.empty() || loan) {
        add_heading("THE MORVATH'S GIFTS: EARNED BY LOYALTY");
        if (loan) {
            const SkinInfo* info = s.skin_info(s.trial_skin);
            SkinCard c;
            c.id = s.trial_skin;
            // Falls back to the raw id when the skin table does not know the loaned skin.
            c.name = (info ? std::string(info->name) : s.trial_skin) + "  [24H TRIAL]";
            c.desc = "A cache-loan. Wear it while the trial burns: then it is gone.";
            c.owned = true;  // it can be worn without payment
            c.equipped = s.skin == s.trial_skin;
            c.equip = [&s, id = c.id] { return s.equip_skin(id); };
            // The same skin may also have its ordinary card further up. The prefix keeps the names
            // apart: "skin:loan-x" here, "skin:runner-x" there.
            c.slot = "loan-";
            // A loaned skin the player also owns keeps the plain "EQUIP". While the loan is being
            // worn, "EQUIPPED" takes precedence over this text.
            if (!owns(s.skins_owned, s.trial_skin)) c.button_override = "TRIAL: FREE FROM A MORVATH'S CACHE";
            add_skin_card(c);
        }
        // Everything in this list is owned, so the empty price is never displayed and the empty
        // buy is never connected.
        for (const SkinInfo* info : earned) add_skin_card(runner_card(*info, std::string(info->name), "", {}));
        for (const SkinInfo* info : earned_ravens) add_skin_card(raven_card(*info));
    }

    // Owned skins no table offers any more (a season's skin out of season, an ended event's
    // skin, anything else the profile holds): each keeps a card that equips it.
    std::vector<SkinCard> kept;
    for (const std::string& id : s.skins_owned) {
        const SkinInfo* info = s.skin_info(id);
        // A table skin outside the seasons counts as offered because the runner or gifts section
        // is relied on to have made its card; a new kind of skin left out of both would get no
        // card here either. A seasonal one is offered only while its season runs. An id unknown to
        // the table is offered only if it is among the current events.
        const bool offered = info ? !info->seasonal() || s.seasonal_active(id)
                                  : std::any_of(events.begin(), events.end(), [&](const EventSkin& e) { return e.id == id; });
        if (offered) continue;
        SkinCard c;
        c.id = id;
        if (info) {
            c.name = std::string(info->name);
            c.desc = std::string(info->desc);
        } else if (auto e = s.calendar_skin(id)) {
            // For an id outside the skin table the event calendar is asked next; if that has no
            // entry either, the id itself becomes the name, so the card is not left blank.
            c.name = e->name;
            c.desc = e->desc;
        } else {
            c.name = id;
        }
        c.owned = true;
        c.equipped = s.skin == id;
        // The id is captured by value although the loop variable is a reference: skins_owned may
        // grow and move its strings while the card is still on screen.
        c.equip = [&s, id] { return s.equip_skin(id); };
        kept.push_back(std::move(c));
    }
    for (const std::string& id : s.raven_skins_owned) {
        if (s.raven_skin_info(id)) continue;  // every table raven skin has its card above
        SkinCard c;
        c.kind = SkinKind::Raven;
        c.id = c.name = id;
        c.owned = true;
        c.equipped = s.raven_skin == id;
        c.equip = [&s, id] { return s.equip_raven_skin(id); };
        kept.push_back(std::move(c));
    }
    // The cards are gathered first so that the heading is left out when there are none.
    if (!kept.empty()) {
        add_heading("YOURS TO KEEP: NO LONGER SOLD");
        for (const SkinCard& c : kept) add_skin_card(c);
    }

    add_heading("SPIRIT STONE PACKS");
    add_note(StoreProducts::NOT_ENABLED);
    // Only name and stones are passed on; the sku and price are not needed by a card whose button
    // cannot buy.
    for (const StoreProduct& p : StoreProducts::PRODUCTS) add_pack_card(p.name, p.stones);
}

// --- cards ------------------------------------------------------------------------------------------

namespace {

std::unique_ptr<plat::PanelContainer> card_panel(std::string name) {
    auto p = std::make_unique<plat::PanelContainer>(std::move(name));
    p->set_style(Viking::card_style());
    p->mouse_filter = plat::MouseFilter::Pass;  // a touch on a card drags the column
    return p;
}

}  // namespace

// Gives "buy:x" for the prefix "buy" and the id "x". One skin key is used with the prefixes
// "skin", "view" and "main", which tells the card and its two buttons apart.
std::string StoreScreen::card_name(std::string_view prefix, std::string_view id) const {
    return std::string(prefix) + ":" + std::string(id);
}

void StoreScreen::add_showcase_card() {
    SaveData& s = g_.save_data;
    auto* card = column_->add_child(card_panel("ShowcaseCard"));
    auto* box = card->emplace_child<plat::VBox>();
    box->set_separation(6);
    box->add_child(g_.viking.body_label("3D Showcase: the walker", 15, g_.viking.acc_bright()));
    showcase_ = box->emplace_child<StoreShowcase>(g_);
    // Starting from the worn skins is what ends a preview: any rebuild puts them back on display.
    showcase_->set_walker_skin(s.skin);
    showcase_->set_raven_skin(s.raven_skin);
    // The caption names the runner's skin only; a raven skin is named once it is previewed.
    caption_ = box->add_child(
        g_.viking.tracked_label("ON DISPLAY: " + Viking::upper(skin_display_name(SkinKind::Runner, s.skin)), 15,
                                Viking::GOLD, 0.1f));
    box->add_child(g_.viking.body_label("Drag to turn the walker \xC2\xB7 it turns on its own when left alone", 13));
}

// The size also picks the rank: from 17 up, the default, a heading is 34 high in the accent
// colour; below that, as with the 15 of the raven skins, it is 22 high and dim.
void StoreScreen::add_heading(std::string_view text, float size) {
    auto* l = column_->add_child(g_.viking.make_label(text, size, size >= 17 ? g_.viking.acc() : Viking::BONE_DIM));
    l->set_custom_minimum_size({0, size >= 17 ? 34.0f : 22.0f});
    // Puts the spare height above the text, so that the heading sits close to its own cards and
    // away from the section before.
    l->v_align = plat::VAlign::Bottom;
}

void StoreScreen::add_note(std::string_view text) {
    auto* l = column_->add_child(g_.viking.make_label(text, 14, Viking::BONE_DIM));
    wrapped(l);
}

void StoreScreen::add_tier_card(std::string_view key, std::string_view name, std::string_view desc,
                                const std::string& tier, const std::string& now, const std::string& next,
                                const std::string& cost, bool enabled, std::function<OpResult()> buy) {
    auto* card = column_->add_child(card_panel(card_name("tier", key)));
    auto* row = card->emplace_child<plat::HBox>();
    row->set_separation(16);
    auto* info = row->emplace_child<plat::VBox>();
    // The text takes all the spare width, which pushes the button to the card's right edge.
    info->set_h_size_flags(plat::SIZE_EXPAND_FILL);
    info->set_separation(3);
    auto* title = info->emplace_child<plat::HBox>();
    title->set_separation(14);
    title->add_child(g_.viking.make_label(name, 20, Viking::BONE));
    auto* t = title->add_child(g_.viking.tracked_label(tier, 13, Viking::GOLD_DIM, 0.12f));
    t->v_align = plat::VAlign::Center;
    t->set_v_size_flags(plat::SIZE_FILL);
    wrapped(info->add_child(g_.viking.make_label(desc, 14, Viking::BONE_DIM)));
    info->add_child(g_.viking.make_label("Now: " + now, 15, Viking::BONE));
    // "MAXED" is the text that marks a track with no next step, and the comparison is exact. If
    // the profile worded it differently, the card would show it as a "Next:" line.
    if (next != "MAXED") info->add_child(g_.viking.make_label("Next: " + next, 15, Viking::GOLD));

    auto* b = row->add_child(g_.viking.make_button(Viking::upper(cost), Viking::BLOOD));
    b->set_name(card_name("buy", key));
    fit_to_text(*b, {240, 54});
    b->set_v_size_flags(plat::SIZE_SHRINK_CENTER);
    b->set_disabled(!enabled);
    // buy() runs before on_buy is entered, so the profile has already changed when the column is
    // rebuilt. The false says that no skin is involved and live runs need no update.
    b->pressed.connect(*this, [this, buy = std::move(buy)] { on_buy(buy(), false); });
}

void StoreScreen::add_skin_card(const SkinCard& c) {
    // The kind is part of the key because a runner and a raven skin could share an id; a slot,
    // when given, replaces it.
    const std::string key = (!c.slot.empty() ? c.slot : c.kind == SkinKind::Raven ? "raven-" : "runner-") + c.id;
    auto* card = column_->add_child(card_panel(card_name("skin", key)));
    auto* row = card->emplace_child<plat::HBox>();
    row->set_separation(16);

    // The chip takes its colour from the showcase's own palettes: the raven's body or the walker's
    // cloak.
    const plat::Color swatch = c.kind == SkinKind::Raven ? Showcase3D::raven_palette(c.id).body
                                                         : Showcase3D::walker_palette(c.id).cloak;
    auto* holder = row->emplace_child<plat::Center>();
    auto* chip = holder->emplace_child<plat::Panel>();
    chip->style.face = swatch.with_alpha(1);
    chip->style.border = Viking::EDGE_FAINT.lerp(Viking::BONE, 0.25f);
    chip->style.set_border(1).set_radius(6);
    // The chip takes no part in pointer input, so a touch on it can still drag the column.
    chip->mouse_filter = plat::MouseFilter::Ignore;
    chip->set_custom_minimum_size({SWATCH, SWATCH});

    auto* info = row->emplace_child<plat::VBox>();
    info->set_h_size_flags(plat::SIZE_EXPAND_FILL);
    info->set_separation(3);
    info->add_child(g_.viking.make_label(c.name, 19, Viking::BONE));
    if (!c.desc.empty()) wrapped(info->add_child(g_.viking.make_label(c.desc, 14, Viking::BONE_DIM)));
    auto* view = info->emplace_child<plat::Button>(Viking::upper("View in 3D"), card_name("view", key));
    plat::PanelStyle flat;
    flat.face = plat::Color::transparent();
    flat.set_margins(0, 4);
    view->set_all_styles(flat);
    plat::PanelStyle ring = flat;
    ring.border = Viking::BLOOD;
    ring.border_bottom = 1;  // keyboard focus underlines it
    // Must come after set_all_styles, which would otherwise overwrite the focus style with the
    // flat one.
    view->set_style(plat::ButtonState::Focus, ring);
    view->set_font(g_.viking.tracked_font(2, g_.viking.ui_font()));
    view->set_font_size(13);
    view->text_align = plat::HAlign::Left;
    for (auto st : {plat::ButtonState::Normal, plat::ButtonState::Pressed, plat::ButtonState::Focus})
        view->set_font_color(st, Viking::GOLD_DIM);
    view->set_font_color(plat::ButtonState::Hover, Viking::GOLD);
    view->set_h_size_flags(plat::SIZE_SHRINK_BEGIN);
    // Kind and id are copied because c belongs to the caller and may be gone when the button is
    // pressed.
    view->pressed.connect(*this, [this, kind = c.kind, id = c.id] { on_view(kind, id); });

    // The order of the tests matters. A loan being worn reads "EQUIPPED", not its trial text; a
    // loan not yet worn reads the trial text, although it is marked as owned; only then do
    // ownership and the price decide.
    std::string text = c.equipped           ? "EQUIPPED"
                       : !c.button_override.empty() ? c.button_override
                       : c.owned                    ? "EQUIP"
                                                    : Viking::upper(c.cost);
    auto* b = row->add_child(g_.viking.make_button(text, c.owned ? Viking::IRON_LT : Viking::BLOOD));
    b->set_name(card_name("main", key));
    fit_to_text(*b, {150, 54});
    b->set_v_size_flags(plat::SIZE_SHRINK_CENTER);
    b->set_disabled(c.equipped);
    // Each card has one main action. An owned card needs equip set and may leave buy empty; a card
    // not owned needs buy, since calling an empty std::function throws.
    if (c.owned) {
        b->pressed.connect(*this, [this, equip = c.equip] { on_equip(equip()); });
    } else {
        b->pressed.connect(*this, [this, buy = c.buy] { on_buy(buy(), true); });
    }
}

void StoreScreen::add_pack_card(std::string_view name, std::int64_t stones) {
    auto* card = column_->add_child(card_panel(card_name("pack", name)));
    auto* row = card->emplace_child<plat::HBox>();
    row->set_separation(16);
    auto* info = row->emplace_child<plat::VBox>();
    info->set_h_size_flags(plat::SIZE_EXPAND_FILL);
    info->add_child(g_.viking.make_label(name, 19, Viking::BONE));
    info->add_child(g_.viking.make_label(count_text(stones, "spirit stones"), 15, Viking::GOLD));
    // The toolkit has no tooltips: the tip is a line in the card, shown while the pointer rests
    // on the button.
    auto* tip = info->add_child(g_.viking.make_label(StoreProducts::NOT_ENABLED, 13, Viking::BONE_DIM));
    tip->set_name("tip");
    // Hidden through its alpha and not through visible, so the line keeps its place and the card
    // does not change height under the pointer.
    tip->modulate.a = 0;
    auto* b = row->add_child(g_.viking.make_button("COMING SOON", Viking::IRON_LT));
    b->set_custom_minimum_size({220, 54});
    b->set_v_size_flags(plat::SIZE_SHRINK_CENTER);
    b->set_disabled(true);
    // The button stays disabled, so the tip depends on hover signals being sent for disabled
    // buttons too.
    b->mouse_entered.connect(*tip, [tip] { tip->modulate.a = 1; });
    b->mouse_exited.connect(*tip, [tip] { tip->modulate.a = 0; });
}

// --- answers -------------------------------------------------------------------------------------------

void StoreScreen::on_buy(const OpResult& r, bool skin) {
    if (r.ok) {
        g_.dark_audio.play_click();
        g_.viking.vibrate(40);
        // Clears the reason left by an earlier refusal.
        status_->set_text("");
        if (skin) reapply_skins();
    } else {
        g_.dark_audio.play_thud();
        status_->color = g_.viking.acc_bright();
        status_->set_text(r.reason);
    }
    // Runs after a refusal as well. The reason survives it because the status line belongs to the
    // frame, which rebuild leaves alone.
    refresh();
}

void StoreScreen::on_equip(bool ok) {
    // A failed equip makes no sound and leaves the status line as it was; the column is still
    // redrawn from the profile.
    if (ok) {
        g_.dark_audio.play_click();
        status_->set_text("");
        reapply_skins();
    }
    refresh();  // the showcase card is rebuilt with the equipped skins
}

void StoreScreen::on_view(SkinKind kind, const std::string& id) {
    // The profile is not written and refresh is not called, since a rebuild would put the worn
    // skins back at once.
    if (kind == SkinKind::Raven) showcase_->set_raven_skin(id);
    else showcase_->set_walker_skin(id);
    caption_->set_text("PREVIEW: " + Viking::upper(skin_display_name(kind, id)));
    g_.dark_audio.play_click();
}

void StoreScreen::reapply_skins() {
    for (plat::Node* n : g_.platform.tree.nodes_in_group(CairnelGame::GROUP))
        if (auto* run = dynamic_cast<CairnelGame*>(n)) run->apply_skin();
}

std::string StoreScreen::skin_display_name(SkinKind kind, std::string_view id) const {
    const SaveData& s = g_.save_data;
    // A raven id missing from the raven table falls through to the runner table, then to the event
    // calendar, and in the end to the id itself, so an unknown skin still gets a caption.
    if (kind == SkinKind::Raven)
        if (const SkinInfo* r = s.raven_skin_info(id)) return std::string(r->name);
    if (const SkinInfo* r = s.skin_info(id)) return std::string(r->name);
    if (auto e = s.calendar_skin(id)) return e->name;
    return std::string(id);
}

}  // namespace mirk
