#pragma once
// ShareCard: the portrait picture of a finished run (960 x 1200: a red moon,
// aurora bands and embers behind the distance, the stats, the runner's name
// and the Morvath's taunt) and the share text that goes with it. A card is
// drawn on an off-screen layer for two frames, read back and written as a PNG
// into "score-cards/card-<unix seconds>.png" in the per-user folder.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/control.hpp"
#include "scripts/globals.hpp"

namespace mirk {

class ShareCard : public plat::Control {
public:
    static constexpr int CARD_W = 960, CARD_H = 1200;
    static constexpr const char* FOLDER = "score-cards";
    static constexpr int EMBERS = 46;
    static constexpr std::uint32_t EMBER_SEED = 4242;

    explicit ShareCard(const Globals& g);

    /// The share text of a stats record ("score_m", "shards", "daily"; missing keys count as 0).
    static std::string share_text(const Globals& g, const nlohmann::json& stats);
    /// The taunt of a game-over screen's death-card text: its second line, trimmed, without
    /// its quotes (and what follows the closing one); empty when there is no second line.
    static std::string taunt_of(const std::string& death_card_text);
    /// The card's file name for a Unix time: "score-cards/card-<t>.png".
    static std::string file_name(std::int64_t unix_seconds);

    /// Renders the card under `host` on an off-screen layer and, two frames later, writes it;
    /// `done` gets the written file's path, or an empty text when it could not be written
    /// (no renderer that draws, a failed write). `done` is not called if `host` goes first.
    static void render_to_png(const Globals& g, plat::Node& host, const nlohmann::json& stats,
                              std::function<void(const std::string& path)> done);

    /// Takes the fields, sizes the card to 960 x 1200 and builds its texts.
    void setup(const nlohmann::json& stats);

protected:
    void paint(plat::Canvas& canvas) override;

private:
    plat::Control* add_line(const std::string& text, float size, plat::Color color, float y, float h,
                            float x = 0, float w = float(CARD_W), bool wrap = false);
    const Globals& g_;
};

}  // namespace mirk
