#pragma once
// The share flow of a finished run, started by the game-over screen's SHARE
// DEATH CARD: the card is rendered into the per-user folder, then the share
// text goes to the page's share sheet in a web page, or onto the clipboard
// elsewhere; the screen's share button says what happened and, off the page,
// a note under it says where the picture lies.
namespace mirk {

class Main;
class GameOverScreen;
struct RunStats;

void share_run(Main& shell, const RunStats& stats, GameOverScreen& screen);

}  // namespace mirk
