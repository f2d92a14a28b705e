/*
 * Saves a run's card through ShareCard and, once the outcome of the write is known, delivers the
 * share text. share_run only starts the work and returns; the rest happens in the callback,
 * through WebBridge in a web page and through the clipboard elsewhere.
 */
#include "scripts/share_flow.hpp"

#include "platform/os/platform.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/game_types.hpp"
#include "scripts/main.hpp"
#include "scripts/share_card.hpp"
#include "scripts/web_bridge.hpp"

namespace mirk {

void share_run(Main& shell, const RunStats& stats, GameOverScreen& screen) {
    const Globals& g = shell.globals();
    const std::string text = ShareCard::share_text(g, stats.to_json());
    nlohmann::json card = stats.to_json();
    card["taunt"] = ShareCard::taunt_of(screen.death_card_text());
    // text is captured by value because the callback outlives this call; screen is a bare
    // reference and may be touched only while life has not expired.
    ShareCard::render_to_png(g, shell, card, [&g, &screen, life = screen.life(), text](const std::string& path) {
        // The screen may have gone in the two frames the card took.
        const bool screen_up = !life.expired();
        if (screen_up && !path.empty()) screen.mark_shared("CARD SAVED: CHECK YOUR FILES");
        WebBridge page(g.platform.web);
        if (page.in_page()) {
            page.share(text);
            return;
        }
        g.platform.clipboard.set(text);
        if (!screen_up) return;
        screen.mark_shared("CARD SAVED: TEXT COPIED");
        screen.note_share(path.empty() ? "The card could not be saved; the text is on your clipboard."
                                       : "Card: " + path);
    });
}

}  // namespace mirk
