#pragma once
// PageStorage: the per-user folder kept in the page's storage (IndexedDB).
// The folder itself is in memory; load() fills it from the page before the
// game starts, and every change the game makes to it is written back at the
// end of the frame that made it. One write is in flight at a time; a change
// during a write is written after it; a failed write is tried again on the
// next change, or after RETRY_MS.
//
// Nothing stored is ever lost: a write either lands whole or leaves the old
// set; entries that cannot be read stay in the page untouched; when the page
// has no storage, or it cannot be read, the game runs from memory and the
// stored set is never written over. Each such case gives one message.
#include <functional>
#include <string>

namespace plat {

class PageStorage {
public:
    enum class State {
        Loading,
        Ready,        ///< loaded; changes are written back
        Unavailable,  ///< the browser keeps no storage for this page: memory only
        Unreadable,   ///< the stored set could not be read: memory only, the set left alone
    };
    /// `show` receives each message for the player (lasting: true for warnings).
    PageStorage(std::string folder, std::string database, std::function<void(const std::string&, bool lasting)> show);
    PageStorage(const PageStorage&) = delete;
    PageStorage& operator=(const PageStorage&) = delete;

    /// Fills the folder from the page, then calls `done` (on a later turn of the page).
    void load(std::function<void()> done);
    State state() const { return state_; }
    const std::string& folder() const { return folder_; }

    static constexpr double RETRY_MS = 5000;

    /// The folder changed: write it back at the end of this frame.
    void changed() { dirty_ = true; retry_at_ms_ = 0; }
    /// Writes the changes when there are any, no write is in flight and no retry is pending
    /// (`now_ms`: the page's clock).
    void save_if_changed(double now_ms);
    /// Whether every change has reached the page.
    bool settled() const { return !dirty_ && !busy_; }

    // Completions from the page (page.js).
    void on_loaded(int status, const std::string& text);
    void on_saved(int status, const std::string& text);

private:
    std::string folder_, database_;
    std::function<void(const std::string&, bool)> show_;
    std::function<void()> done_;
    State state_ = State::Loading;
    bool dirty_ = false, busy_ = false;
    double now_ms_ = 0, retry_at_ms_ = 0;
    bool failing_ = false;  ///< the last write failed (said once until one succeeds)
};

}  // namespace plat
