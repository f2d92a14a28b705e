// What the game takes from the hall: every answer checked before anything of it
// is shown, and where the hall's address comes from. (The client against the
// real hall is tested in server/tests/hall_game_test.cpp.)
#include <gtest/gtest.h>

#include <cstdlib>

#include "scripts/ghost.hpp"
#include "scripts/hall_client.hpp"
#include "scripts/save_data.hpp"
#include "save_data_fixture.hpp"

namespace mirk::test {
namespace {

// Builds the run code with the game's own encoder, so the ghost tests below hold a code that
// decodes without a fixed string that a change of format would break.
std::string ghost_code() { return GhostData::encode_run_code(GhostData::make_record(7, 1.1, 1.0, 120, {{600, "jump"}})); }

// read_board gives back either a whole checked board or nothing, so one bad field in one row
// refuses the full answer. The rows here leave out "at", and so does the second row of the good
// board further down, so a missing "at" is not what refuses them.
TEST(HallAnswers, BoardsThatAreNotWhatTheHallSendsAreRefusedWhole) {
    const std::string row = R"({"rank":1,"player":4,"name":"Astrid","value":900,"at":1})";
    struct Case {
        const char* name;
        std::string body;
    };
    const std::vector<Case> bad{
        {"not JSON", "<html>502</html>"},
        {"an array", "[]"},
        {"ok false", R"({"ok":false,"error":"no"})"},
        {"ok as text", R"({"ok":"true","rows":[]})"},
        {"no rows", R"({"ok":true})"},
        {"rows an object", R"({"ok":true,"rows":{}})"},
        {"rank 0", R"({"ok":true,"rows":[{"rank":0,"player":4,"name":"A","value":9}]})"},
        {"value below 0", R"({"ok":true,"rows":[{"rank":1,"player":4,"name":"A","value":-9}]})"},
        {"value as text", R"({"ok":true,"rows":[{"rank":1,"player":4,"name":"A","value":"9"}]})"},
        {"value fractional", R"({"ok":true,"rows":[{"rank":1,"player":4,"name":"A","value":9.5}]})"},
        {"value beyond a billion", R"({"ok":true,"rows":[{"rank":1,"player":4,"name":"A","value":1000000001}]})"},
        {"player 0", R"({"ok":true,"rows":[{"rank":1,"player":0,"name":"A","value":9}]})"},
        {"name a number", R"({"ok":true,"rows":[{"rank":1,"player":4,"name":5,"value":9}]})"},
        {"name only blanks", R"({"ok":true,"rows":[{"rank":1,"player":4,"name":"   ","value":9}]})"},
        {"no name", R"({"ok":true,"rows":[{"rank":1,"player":4,"value":9}]})"},
        {"rows out of order", R"({"ok":true,"rows":[{"rank":2,"player":4,"name":"A","value":9},{"rank":1,"player":5,"name":"B","value":10}]})"},
        {"you not a row", R"({"ok":true,"rows":[],"you":{"rank":"x"}})"},
        {"too many rows", R"({"ok":true,"rows":[)" + [&] {
             // 101 copies of one good row, with the comma left out before the first. Their ranks
             // are all 1, but equal ranks pass in the good board below, so a rank order that
             // stands still is not the reason for the refusal.
             std::string r;
             for (int i = 0; i < 101; ++i) r += (i ? "," : "") + row;
             return r;
         }() + "]}"},
    };
    for (const Case& c : bad) EXPECT_FALSE(HallClient::read_board(c.body)) << c.name;

    const auto b = HallClient::read_board(R"({"ok":true,"rows":[)" + row +
                                          R"(,{"rank":1,"player":5,"name":"Bj\u00f8rn\nthe\u0007Bold","value":900}],)"
                                          R"("you":{"rank":12,"player":77,"value":300}})");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->rows.size(), 2u);
    EXPECT_EQ(b->rows[0], (HallRow{1, 4, 900, "Astrid"}));
    EXPECT_EQ(b->rows[1].name, "Bj\xC3\xB8rn theBold");  // one line: the break a blank, the bell dropped
    // The player's own place carries no name, and its rank may lie far outside the listed rows. A
    // null "you" is a good answer too and leaves the field empty, while the object with rank "x"
    // above refused the board.
    ASSERT_TRUE(b->you);
    EXPECT_EQ(b->you->rank, 12);
    EXPECT_EQ(b->you->value, 300);
    const auto none = HallClient::read_board(R"({"ok":true,"rows":[],"you":null})");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->you);

    // Length is handled differently from the faults above: a name of 300 characters is cut to the
    // limit and the board is kept.
    const auto long_name = HallClient::read_board(R"({"ok":true,"rows":[{"rank":1,"player":4,"value":9,"name":")" +
                                                  std::string(300, 'x') + R"("}]})");
    ASSERT_TRUE(long_name);
    EXPECT_EQ(long_name->rows[0].name, std::string(HallClient::MAX_NAME_CHARS, 'x'));
}

// read_ghosts follows the same rule as read_board: one ghost that fails its check refuses the
// whole list.
TEST(HallAnswers, AGhostIsOnlyAGhostWhenItsRunCodeDecodes) {
    const std::string good = R"({"rank":1,"name":"Ulf","distance_m":120,"shards":40,"run_code":")" + ghost_code() + R"("})";
    const auto g = HallClient::read_ghosts(R"({"ok":true,"ghosts":[)" + good + "]}");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->size(), 1u);
    EXPECT_EQ((*g)[0].run_code, ghost_code());
    EXPECT_EQ((*g)[0].distance_m, 120);
    // The first text has the form of a run code but does not decode, the second has no code at
    // all. The third carries a good code with a distance of -1, which shows that a code that
    // decodes does not make up for another bad field.
    for (const std::string& bad : {
             std::string(R"({"ok":true,"ghosts":[{"rank":1,"name":"Ulf","distance_m":120,"shards":40,"run_code":"MKH1-!!"}]})"),
             std::string(R"({"ok":true,"ghosts":[{"rank":1,"name":"Ulf","distance_m":120,"shards":40}]})"),
             std::string(R"({"ok":true,"ghosts":[{"rank":1,"name":"Ulf","distance_m":-1,"shards":40,"run_code":")") +
                 ghost_code() + "\"}]}",
             std::string(R"({"ok":true,"ghosts":"many"})"), std::string(R"({"ok":false})")})
        EXPECT_FALSE(HallClient::read_ghosts(bad)) << bad;
}

// hall_name cleans what the game sends, with the same treatment of breaks and control characters
// that read_board gives to names it receives.
TEST(HallAnswers, TheNameSentIsOneCleanLine) {
    // The bell, the two direction marks and the line separator vanish, and the blanks at both ends
    // are trimmed.
    EXPECT_EQ(HallClient::hall_name("  Ragnhild \u0007the \u202eUnyielding\u202c\u2028 "), "Ragnhild the Unyielding");
    // A tab and a line break turn into blanks rather than vanish, or the words would run together.
    EXPECT_EQ(HallClient::hall_name("Bj\xC3\xB8rn\tthe\nBold"), "Bj\xC3\xB8rn the Bold");
    // When cleaning leaves nothing, a stand-by name is sent instead of an empty one.
    EXPECT_EQ(HallClient::hall_name("\u202e\u2066 \x01"), "Runner");
    EXPECT_EQ(HallClient::hall_name(std::string(60, 'x')), std::string(48, 'x'));
}

// Environment variables belong to the whole process, so both are cleared after a test; otherwise
// an address set here would reach the tests that run later.
class HallAddress : public ProfileTest {
protected:
    void TearDown() override {
        ::unsetenv(HallClient::ADDRESS_ENV);
        ::unsetenv(ShardLink_ENV);
    }
    static constexpr const char* ShardLink_ENV = "MK_SHARD_SERVICE";
};

TEST_F(HallAddress, TheVariableThenTheSettingElseOffline) {
    EXPECT_EQ(HallClient::configured_address(save()), "");
    save().hall_address = "https://hall.example/";
    // The closing slash is taken off, so that shard_base can append its path without doubling it.
    EXPECT_EQ(HallClient::configured_address(save()), "https://hall.example");
    EXPECT_EQ(HallClient::shard_base(save()), "https://hall.example/api/shards");
    ::setenv(HallClient::ADDRESS_ENV, "http://127.0.0.1:8720", 1);
    // The setting still holds the https address here, so this shows that the variable goes first.
    // Plain http is accepted because the address is the device itself.
    EXPECT_EQ(HallClient::configured_address(save()), "http://127.0.0.1:8720");
    // The link's own variable wins for the shard service.
    ::setenv(ShardLink_ENV, "http://127.0.0.1:9/api/shards", 1);
    // This variable holds the complete address of the service, so nothing is appended to it.
    EXPECT_EQ(HallClient::shard_base(save()), "http://127.0.0.1:9/api/shards");
    // A plain-http address to another machine is never used: the game stays offline.
    ::unsetenv(HallClient::ADDRESS_ENV);
    // The variable had to be cleared first, or it would answer in place of this setting.
    save().hall_address = "http://hall.example";
    EXPECT_EQ(HallClient::configured_address(save()), "");
}

}  // namespace
}  // namespace mirk::test
