#pragma once
// StoreScreen ("The Hoard"): where shards and stones are spent. Under a header
// with BACK and the balance line, one scrolling column: the showcase card,
// the upgrade, ward and raven tiers, raven and runner skins, the season's and
// the event's skins while they are sold, the Morvath's gifts, the skins the
// player owns that are no longer sold (so every earned skin can be worn), and
// the real-money packs, which cannot be bought.
//
// Every purchase and equip goes through SaveData; live runs re-apply the
// equipped skins after a skin changes. A refused purchase thuds and shows the
// profile's reason under the balance.
#include <functional>
#include <string>
#include <string_view>

#include "scripts/menu_screen.hpp"
#include "scripts/op_result.hpp"
#include "scripts/showcase_3d.hpp"

namespace mirk {

/// The widget in the showcase's place at the top of the column.
using StoreShowcase = Showcase3D;

class StoreScreen : public MenuScreen {
public:
    explicit StoreScreen(const Globals& g);

    enum class SkinKind { Runner, Raven };

    // --- what the screen shows (tests, the screenshot tour) -------------------------------
    StoreShowcase* showcase() const { return showcase_; }
    const plat::Label& balance_label() const { return *balance_; }
    /// The line under the balance: the reason of the last refusal, else empty.
    const plat::Label& status_label() const { return *status_; }
    /// "ON DISPLAY: ..." or "PREVIEW: ...".
    const plat::Label* caption_label() const { return caption_; }
    plat::Scroll& scroll() const { return *scroll_; }
    plat::VBox& column() const { return *column_; }
    /// The display name the VIEW IN 3D caption uses for a skin.
    std::string skin_display_name(SkinKind kind, std::string_view id) const;

protected:
    void build_frame() override;
    void rebuild() override;

private:
    struct SkinCard {
        SkinKind kind = SkinKind::Runner;
        std::string id, name, desc;
        std::string cost;  ///< the price text, shown upper-cased when not owned
        bool owned = false, equipped = false;
        std::function<OpResult()> buy;
        std::function<bool()> equip;
        std::string button_override;  ///< the loan card's own button text
        std::string slot;             ///< prefix of the card's name when not its kind's
    };

    void add_showcase_card();
    void add_heading(std::string_view text, float size = 17);
    void add_note(std::string_view text);
    void add_tier_card(std::string_view key, std::string_view name, std::string_view desc, const std::string& tier,
                       const std::string& now, const std::string& next, const std::string& cost, bool enabled,
                       std::function<OpResult()> buy);
    void add_skin_card(const SkinCard& card);
    void add_pack_card(std::string_view name, std::int64_t stones);

    void on_buy(const OpResult& r, bool skin);
    void on_equip(bool ok);
    void on_view(SkinKind kind, const std::string& id);
    /// Tells every live run to wear the equipped skins.
    void reapply_skins();
    std::string card_name(std::string_view prefix, std::string_view id) const;

    plat::VBox* outer_ = nullptr;
    plat::Label* balance_ = nullptr;
    plat::Label* status_ = nullptr;
    plat::Scroll* scroll_ = nullptr;
    plat::VBox* column_ = nullptr;
    StoreShowcase* showcase_ = nullptr;
    plat::Label* caption_ = nullptr;
};

}  // namespace mirk
