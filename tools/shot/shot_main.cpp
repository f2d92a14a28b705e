// tools/shot: the short screenshot tour as its own program. It runs the game's
// screens without the shell: the platform gets this tour as its root instead
// of Main, which builds the program-wide objects itself on scratch copies of
// the user files, and adds each screen straight to the window:
// splash, title, store, game over and settings into /tmp/shots, each with its
// "SHOT" line, then "SHOTS DONE". MK_HEADLESS=1 runs it on the headless host.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/core/frame_task.hpp"
#include "platform/core/scene_tree.hpp"
#include "platform/gfx/canvas_item.hpp"
#include "platform/gfx/renderer.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/os/host_config.hpp"
#include "platform/os/platform.hpp"
#include "platform/os/scratch_files.hpp"
#include "platform/sdl/sdl_host.hpp"
#include "scripts/ad_provider.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/globals.hpp"
#include "scripts/local_gift_provider.hpp"
#include "scripts/local_hird_provider.hpp"
#include "scripts/save_data.hpp"
#include "scripts/shell_screens.hpp"
#include "scripts/shot_steps.hpp"
#include "scripts/splash_screen.hpp"
#include "scripts/title_screen.hpp"
#include "scripts/viking.hpp"

namespace {

using namespace mirk;

class ShotTour : public plat::Node {
public:
    explicit ShotTour(plat::Platform& platform)
        : Node("ShotTour"), platform_(platform), scratch_(platform.files, "shot", true) {
        save_ = std::make_unique<SaveData>(platform.files, platform.clock, platform.web);
        save_->load_game();
        emplace_child<DarkAudio>(platform, *save_);
        viking_ = std::make_unique<Viking>(platform, *save_);
        auto* hirds = emplace_child<LocalHirdProvider>(platform.files, platform.clock, *save_, platform.web);
        auto* gifts = emplace_child<LocalGiftProvider>(platform.files, platform.clock, *save_);
        globals_ = std::unique_ptr<Globals>(new Globals{platform, *save_, *find_audio(), *viking_});
        globals_->hirds = hirds;
        globals_->gifts = gifts;
        globals_->ads = emplace_child<AdProvider>(*globals_, nullptr);
        screens_ = shell_screens();
        window_ = emplace_child<plat::CanvasLayer>("Window");
    }
    ~ShotTour() override {
        // The screens hold references to the program-wide objects: they go first.
        while (child_count() > 0) remove_child(child(child_count() - 1));
    }

protected:
    void process(double) override {
        if (!started_) {  // after the first frame
            started_ = true;
            tour_ = run();
            tour_.start();
            return;
        }
        frames_.tick();
    }

private:
    /// The global audio object, found by its name as any module would.
    DarkAudio* find_audio() {
        for (std::size_t i = 0; i < child_count(); ++i)
            if (child(i)->name() == "DarkAudio") return dynamic_cast<DarkAudio*>(child(i));
        return nullptr;
    }

    template <class Screen>
    plat::FrameTask shoot(std::unique_ptr<Screen> screen, double ms, const char* file) {
        // Straight into the window: the window's rect, no fitting to a resized window later.
        screen->set_rect({{0, 0}, platform_.display.visible_size()});
        Screen* placed = window_->add_child(std::move(screen));
        co_await shot_wait(frames_, ms);
        co_await frames_.wait(SHOT_SETTLE_FRAMES);
        shot_write(platform_, std::string(SHOT_DIR) + "/" + file);
        window_->remove_child(placed);
    }

    plat::FrameTask run() {
        std::error_code ec;
        std::filesystem::create_directories(SHOT_DIR, ec);
        if (DarkAudio* audio = find_audio()) audio->set_muted(true);
        platform_.renderer.keep_frames(true);
        co_await shoot(std::make_unique<SplashScreen>(*globals_), 1600, "splash.png");
        co_await shoot(std::make_unique<TitleScreen>(*globals_, screens_), 1200, "title.png");
        if (screens_.store) co_await shoot(screens_.store(*globals_), 1500, "store.png");
        auto over = std::make_unique<GameOverScreen>(*globals_, screens_.store != nullptr, bool(screens_.share));
        over->show_run(1240, 2100, 86, 0, true, true);
        co_await shoot(std::move(over), 800, "gameover.png");
        if (screens_.settings) co_await shoot(screens_.settings(*globals_), 800, "settings.png");
        platform_.app.print_line("SHOTS DONE");
        platform_.app.quit(0);
    }

    plat::Platform& platform_;
    plat::ScratchFiles scratch_;
    std::unique_ptr<SaveData> save_;
    std::unique_ptr<Viking> viking_;
    std::unique_ptr<Globals> globals_;
    ShellScreens screens_;
    plat::CanvasLayer* window_ = nullptr;
    plat::FrameWaiter frames_;
    plat::FrameTask tour_;
    bool started_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    plat::HostConfig config;
    auto start = [](plat::Platform& platform) { platform.tree.root().add_child(std::make_unique<ShotTour>(platform)); };
    const char* headless = std::getenv("MK_HEADLESS");
    if (headless && std::string_view(headless) == "1") return plat::run_headless_host(config, argc, argv, start);
    return plat::run_sdl_host(config, argc, argv, start);
}
