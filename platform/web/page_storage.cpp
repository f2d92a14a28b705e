/*
 * Ties a folder held in memory to the page's store, with C entry points passing the page's answers
 * to the object that asked. load() has to finish first, because on_loaded() picks the state and
 * only Ready lets save_if_changed() write. After that changed() marks work, save_if_changed()
 * hands over one write at a time, and on_saved() either settles it or marks it for another try.
 */
#include "platform/web/page_storage.hpp"

#include <emscripten.h>

#include "platform/os/log.hpp"

extern "C" {
void mk_page_storage_load(plat::PageStorage* storage, const char* folder, const char* database);
void mk_page_storage_save(plat::PageStorage* storage);

// A null text becomes an empty string here, since building a std::string from null is undefined.
EMSCRIPTEN_KEEPALIVE void mk_page_storage_loaded(plat::PageStorage* storage, int status, const char* text) {
    storage->on_loaded(status, text ? text : "");
}
EMSCRIPTEN_KEEPALIVE void mk_page_storage_saved(plat::PageStorage* storage, int status, const char* text) {
    storage->on_saved(status, text ? text : "");
}
}

namespace plat {

namespace {
constexpr int STATUS_OK = 0, STATUS_NONE = 1;
}

PageStorage::PageStorage(std::string folder, std::string database,
                         std::function<void(const std::string&, bool)> show)
    : folder_(std::move(folder)), database_(std::move(database)), show_(std::move(show)) {}

void PageStorage::load(std::function<void()> done) {
    done_ = std::move(done);
    mk_page_storage_load(this, folder_.c_str(), database_.c_str());
}

void PageStorage::on_loaded(int status, const std::string& text) {
    if (status == STATUS_OK) {
        state_ = State::Ready;
        // Entries of another kind stay in the page as they are; the game starts without them.
        if (!text.empty()) error_line(text);
    } else if (status == STATUS_NONE) {
        state_ = State::Unavailable;
        error_line("page storage is not available (" + text + "); progress is kept only while this page is open");
        show_("This browser keeps no storage for this page: progress lasts only while it stays open.", true);
    } else {
        // Any state but Ready keeps save_if_changed() from writing, which is what protects the
        // unread set.
        state_ = State::Unreadable;
        error_line("page storage cannot be read (" + text + "); it is left as it is and progress is kept only while this page is open");
        show_("Saved progress could not be read and is left untouched: progress made now lasts only while this page stays open.", true);
    }
    // Runs for all three outcomes and after state_ is set, so the callback can already read
    // state().
    if (auto done = std::move(done_)) done();
}

void PageStorage::save_if_changed(double now_ms) {
    now_ms_ = now_ms;
    // A retry time of 0 means none is pending. Outside Ready a change stays dirty, so settled()
    // remains false.
    if (state_ != State::Ready || !dirty_ || busy_ || (retry_at_ms_ > 0 && now_ms < retry_at_ms_)) return;
    // Cleared before the write starts, so that a change made during it sets the flag again and
    // gets a write of its own.
    dirty_ = false;
    busy_ = true;
    mk_page_storage_save(this);
}

void PageStorage::on_saved(int status, const std::string& text) {
    busy_ = false;
    if (status == STATUS_OK) {
        if (failing_) show_("Progress is saved again.", false);
        failing_ = false;
        retry_at_ms_ = 0;
        return;
    }
    // Not written: the stored set is the previous one; try again later.
    dirty_ = true;
    // now_ms_ is the time of the latest save_if_changed() call: a failure at 12000 waits until
    // 17000, unless changed() resets the time to 0 first.
    retry_at_ms_ = now_ms_ + RETRY_MS;
    if (failing_) return;
    failing_ = true;
    error_line("cannot save into page storage (" + text + "); the previous stored progress is unchanged, trying again");
    show_("Page storage is full or refused the save: the newest progress is kept while this page stays open and saved as soon as the page allows.", true);
}

}  // namespace plat
