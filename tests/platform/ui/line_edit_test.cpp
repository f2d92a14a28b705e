// Text entry: UTF-8 editing, selection, clipboard, the length limit and
// what reaches the rest of the program while typing.
#include <gtest/gtest.h>

#include "platform/ui/line_edit.hpp"
#include "ui_fixture.hpp"

using namespace plat;
using uitest::UiTest;

namespace {

// One step of a scripted edit: `Type` uses only `text`, `Press` only `key` and `mods`. The helpers
// below fill in the right fields for each kind.
struct Op {
    enum Kind : std::uint8_t { Type, Press } kind;
    std::string text;
    Key key = Key::Unknown;
    std::uint16_t mods = MOD_NONE;
};
Op typing(std::string t) { return {Op::Type, std::move(t)}; }
Op pressing(Key k, std::uint16_t mods = MOD_NONE) { return {Op::Press, {}, k, mods}; }

// A `max_length` of 0 means no limit. `caret_column` counts code points, so it is 3 after "ååå"
// although that text takes six bytes.
struct EditCase {
    const char* name;
    int max_length;
    std::string clipboard;
    std::vector<Op> ops;
    std::string text;
    std::size_t caret_column;
    int rejected = 0;
    // Null means that the case does not check the clipboard; an empty string would demand an empty
    // one.
    const char* clipboard_after = nullptr;
};

}  // namespace

TEST_F(UiTest, LineEditEditsByCodePointsAndKeepsItsLimit) {
    const std::uint16_t S = MOD_SHIFT, C = MOD_CTRL;
    // Traced through: after "aéz" two steps left put the caret between a and é, so X gives "aXéz"
    // with the caret at 2. In the paste case CR LF becomes a single space, the tab another, and
    // the control byte vanishes. Pasting eight letters after "AB" with a limit of 6 keeps four of
    // them and counts as one rejection, not four. The split literal keeps the following "c" from
    // being read as part of the hex escape.
    const EditCase cases[] = {
        {"backspace removes a whole two-byte letter", 0, "",
         {typing("Hår"), pressing(Key::Backspace), pressing(Key::Backspace)}, "H", 1},
        {"arrows step over code points; typing inserts at the caret", 0, "",
         {typing("aéz"), pressing(Key::Left), pressing(Key::Left), typing("X")}, "aXéz", 2},
        {"delete removes the code point after the caret", 0, "",
         {typing("ñu"), pressing(Key::Home), pressing(Key::Delete)}, "u", 0},
        {"shift+arrows select; typing replaces the selection", 0, "",
         {typing("bone"), pressing(Key::Left, S), pressing(Key::Left, S), typing("ar")}, "boar", 4},
        {"left with a selection collapses it to its start", 0, "",
         {typing("abc"), pressing(Key::Left, S), pressing(Key::Left, S), pressing(Key::Left), typing("X")}, "aXbc", 2},
        {"ctrl+A then typing replaces everything", 0, "",
         {typing("old"), pressing(Key::A, C), typing("new")}, "new", 3},
        {"shift+end from home selects to the end", 0, "",
         {typing("raven"), pressing(Key::Home), pressing(Key::End, S), typing("crow")}, "crow", 4},
        {"ctrl+backspace removes a word", 0, "",
         {typing("rune code"), pressing(Key::Backspace, C)}, "rune ", 5},
        {"paste turns line breaks into spaces and drops control bytes", 0, "a\r\nb\x01" "c\td",
         {pressing(Key::V, C)}, "a bc d", 6},
        {"ctrl+X cuts the selection to the clipboard", 0, "",
         {typing("skald"), pressing(Key::Home, S), pressing(Key::X, C)}, "", 0, 0, "skald"},
        {"typing beyond the limit is refused", 6, "",
         {typing("XK7Q2M"), typing("Z")}, "XK7Q2M", 6, 1},
        {"a paste is cut at the limit", 6, "CDEFGHIJ",
         {typing("AB"), pressing(Key::V, C)}, "ABCDEF", 6, 1},
        {"the limit counts code points, not bytes", 3, "",
         {typing("ååå"), typing("å")}, "ååå", 3, 1},
        {"replacing a selection at the limit has room for it", 3, "",
         {typing("abc"), pressing(Key::Left, S), typing("Z")}, "abZ", 3},
        {"invalid bytes in typed text are dropped", 0, "",
         {typing("o\xFFk\xC3")}, "ok", 2},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = add<LineEdit>();
        edit->place(Preset::TopLeft, {300, 48});
        edit->set_max_length(c.max_length);
        // The clipboard belongs to the fixture and outlives each case, so it is set every time;
        // otherwise a cut in one case would leak into the next.
        clipboard.text = c.clipboard;
        int rejected = 0;
        Object owner;
        // The handler refers to a counter local to this iteration. The entry that emits the signal
        // is freed at the end of the same iteration, so no later case can call it.
        edit->text_change_rejected.connect(owner, [&] { ++rejected; });
        layout();
        // Keys and text go to the focus owner, so without this the scripted steps would not reach
        // the entry.
        gui.set_focus(edit);
        for (const Op& op : c.ops) {
            if (op.kind == Op::Type) type(op.text);
            else key(op.key, op.mods);
        }
        EXPECT_EQ(edit->text(), c.text);
        EXPECT_EQ(edit->caret_column(), c.caret_column);
        EXPECT_EQ(rejected, c.rejected);
        if (c.clipboard_after) {
            EXPECT_EQ(clipboard.text, c.clipboard_after);
        }
        edit->queue_free();
        tree.flush_deletions();
    }
}

TEST_F(UiTest, LineEditSignalsSubmitsAndKeepsTypingToItself) {
    // It counts the key events that get past the GUI, so its count shows what the entry kept to
    // itself.
    auto* game = add<uitest::GameCatcher>();
    auto* edit = add<LineEdit>();
    edit->place(Preset::TopLeft, {300, 48});
    edit->set_placeholder("Friend's name");
    std::vector<std::string> changed, submitted;
    Object owner;
    edit->text_changed.connect(owner, [&](const std::string& t) { changed.push_back(t); });
    edit->text_submitted.connect(owner, [&](const std::string& t) { submitted.push_back(t); });
    layout();

    // Empty: the placeholder is drawn in its own colour.
    FrameRecording rec;
    rec.record(tree, display.size);
    const Canvas& cv = rec.layers.front()->canvas;
    auto text = std::find_if(cv.commands().begin(), cv.commands().end(),
                             [](const DrawCmd& c) { return c.kind == DrawKind::Text; });
    // The iterator is dereferenced below, so the test has to stop if no text was drawn.
    ASSERT_NE(text, cv.commands().end());
    EXPECT_EQ(cv.text(*text), "Friend's name");
    EXPECT_EQ(text->color, edit->placeholder_color);

    click({20, 20});  // a press focuses it
    ASSERT_EQ(gui.focus_owner(), edit);
    key(Key::W);  // the game's jump key: the entry takes it
    type("w");
    type("ulf");
    key(Key::Return);
    EXPECT_EQ(game->keys, 0);
    // The W key itself changes nothing; only text events do. Each event gives one signal with the
    // whole new text, so the three letters of "ulf" add a single entry.
    EXPECT_EQ(changed, (std::vector<std::string>{"w", "wulf"}));
    EXPECT_EQ(submitted, (std::vector<std::string>{"wulf"}));

    edit->set_text("quiet");  // no signal from code
    EXPECT_EQ(changed.size(), 2u);
    edit->set_max_length(3);  // a longer text is cut
    EXPECT_EQ(edit->text(), "qui");

    key(Key::Escape);  // not an editing key: it goes on
    EXPECT_EQ(game->keys, 1);
}

// Invalid bytes are dropped, including both bytes of an overlong sequence, while a correctly
// encoded U+FFFD stays: real input may contain it, so it cannot serve as the mark of a decoding
// error. Some literals are split because a following "b" would otherwise count as a hex digit of
// the escape.
TEST(Utf8Line, SanitizingKeepsValidTextOnOneLine) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"plain", "plain"},
        {"bad\xFF" "byte", "badbyte"},
        {"cut\xC3", "cut"},
        {"over\xC0\xAFlong", "overlong"},
        {"keep \xEF\xBF\xBD", "keep \xEF\xBF\xBD"},
        {"two\r\nlines\nthree", "two lines three"},
        {"tab\there", "tab here"},
        {"del\x7F" "bell\x07", "delbell"},
        {"rune \xE1\x9A\xA0", "rune \xE1\x9A\xA0"},
    };
    for (const Case& c : cases) EXPECT_EQ(sanitize_line(c.in), c.out) << c.in;
    // One, two, one and three bytes: seven in all, but four code points.
    EXPECT_EQ(utf8_length("h\xC3\xA5r\xE1\x9A\xA0"), 4u);
}
