/*
 * Checks how a JSON document is loaded, saved and recovered when its file is damaged. Each test
 * writes raw files into a scratch folder, runs a JsonStore over that folder, and then compares
 * three things: the returned JsonLoad, the files left behind and the text on stderr. The clock is
 * fixed at one second, which makes the names of the files set aside predictable. Damaged content
 * must survive byte for byte under such a name, and a usable backup takes the place of the file.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/os/clock.hpp"
#include "platform/os/files.hpp"
#include "platform/os/json_store.hpp"
#include "platform/os/scratch_dir.hpp"

using namespace plat;
using mk_test::ScratchDir;
namespace fs = std::filesystem;

namespace {

// The store puts this number of seconds into the names of files it sets aside. CORRUPT repeats it
// as text, and so does the last test, so they have to change together.
constexpr std::int64_t NOW = 1767225600;
// The two documents hold different counts, 12 and 7, so the loaded value tells whether it came
// from the file or from the backup.
const std::string GOOD = R"({"bone_shards":12})";
const std::string OLDER = R"({"bone_shards":7})";
const std::string CORRUPT = ".corrupt-1767225600";

// Counts line ends, so a message is counted only if it finishes with one.
int line_count(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

// What a load finds decides what it returns, what it sets aside (with the damaged
// bytes kept exactly) and what it says on stderr.
TEST(JsonStoreTest, LoadsTheFileOrTheBackupAndKeepsDamagedFilesAside) {
    using From = JsonLoad::From;
    // An absent file and an empty one are different cases: nullopt leaves the file out, while an
    // empty string creates a file of zero bytes, which counts as damaged.
    struct Case {
        const char* name;
        std::optional<std::string> main, bak;  ///< nullopt: no such file
        From from;
        int shards;                ///< bone_shards of the loaded document (when found)
        bool main_aside, bak_aside;///< damaged files expected under .corrupt-<now>
        int lines;                 ///< stderr lines
        const char* says;          ///< a part of the stderr text
    };
    // The bytes FF and FE never occur in UTF-8, so the text is damaged although its braces and
    // quotes are in order.
    const std::string bad_utf8 = "{\"viking_name\":\"\xff\xfe\"}";
    const Case cases[] = {
        {"no file at all", std::nullopt, std::nullopt, From::Nothing, 0, false, false, 0, ""},
        {"a good file", GOOD, std::nullopt, From::File, 12, false, false, 0, ""},
        {"a good file wins over a bad backup", GOOD, "junk", From::File, 12, false, false, 0, ""},
        {"a backup without its file is not used", std::nullopt, OLDER, From::Nothing, 0, false, false, 0, ""},
        {"not JSON, no backup", "not json", std::nullopt, From::Nothing, 0, true, false, 1, "there is no backup"},
        {"an array instead of an object", "[1,2,3]", std::nullopt, From::Nothing, 0, true, false, 1,
         "does not hold a JSON object"},
        {"cut short", R"({"bone_shards":12,"upgr)", OLDER, From::Backup, 7, true, false, 1, "loaded"},
        {"empty", "", OLDER, From::Backup, 7, true, false, 1, "is not valid JSON"},
        {"invalid UTF-8", bad_utf8, OLDER, From::Backup, 7, true, false, 1, "is not valid JSON"},
        {"both damaged", "junk", "[]", From::Nothing, 0, true, true, 2, "starting from defaults"},
    };
    // Every row gets its own folder, so a file set aside by one row cannot satisfy the checks of
    // another.
    for (const Case& c : cases) {
        ScratchDir dir;
        if (c.main) dir.put("save.json", *c.main);
        if (c.bak) dir.put("save.json.bak", *c.bak);
        Files files(dir.path(), {});
        ManualClock clock(NOW);
        JsonStore store(files, clock, "save.json");
        testing::internal::CaptureStderr();
        JsonLoad got = store.load();
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(got.from, c.from) << c.name;
        if (got.found()) {
            // The fallback of -1 matches no row, so a document without the key fails the check.
            EXPECT_EQ(got.doc.value("bone_shards", -1), c.shards) << c.name;
        }
        EXPECT_EQ(line_count(err), c.lines) << c.name << ": " << err;
        // An empty `says` is found in any text, so for the quiet rows it is the line count of 0
        // that does the checking.
        EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(dir.has("save.json" + CORRUPT), c.main_aside) << c.name;
        EXPECT_EQ(dir.has("save.json.bak" + CORRUPT), c.bak_aside) << c.name;
        if (c.main_aside) {
            EXPECT_EQ(dir.get("save.json" + CORRUPT), *c.main) << c.name;
        }
        if (c.bak_aside) {
            EXPECT_EQ(dir.get("save.json.bak" + CORRUPT), *c.bak) << c.name;
        }
        // The two flags add up as 0 or 1 each: with both files damaged the list must hold 2
        // entries.
        EXPECT_EQ(got.kept_aside.size(), std::size_t(c.main_aside) + std::size_t(c.bak_aside)) << c.name;
        // The damaged file has been moved away by now, so a second load that reports From::File
        // proves that the backup's content was put under the main name.
        if (c.from == From::Backup) {
            // The backup went back in place: the next start finds it even if nothing is saved.
            auto again = JsonStore(files, clock, "save.json").load();
            EXPECT_EQ(again.from, From::File) << c.name;
            EXPECT_EQ(again.doc, got.doc) << c.name;
        }
        // With nothing to restore, the main name must be free afterwards: the damaged file is
        // moved, not copied.
        if (!got.found() && c.main_aside) {
            EXPECT_FALSE(dir.has("save.json")) << c.name;
        }
    }
}

TEST(JsonStoreTest, AnEarlierCorruptCopyIsNeverOverwritten) {
    ScratchDir dir;
    Files files(dir.path(), {});
    ManualClock clock(NOW);  // every load in the same second
    JsonStore store(files, clock, "save.json");
    for (const char* junk : {"first junk", "second junk", "third junk"}) {
        dir.put("save.json", junk);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store.load().found());
        // The text is not needed, but the capture has to be ended, because only one capture of
        // stderr may be active at a time.
        testing::internal::GetCapturedStderr();
    }
    // The first copy takes the plain name. Later ones in the same second find it taken and get -1
    // and then -2, so three loads leave three separate files.
    EXPECT_EQ(dir.get("save.json" + CORRUPT), "first junk");
    EXPECT_EQ(dir.get("save.json" + CORRUPT + "-1"), "second junk");
    EXPECT_EQ(dir.get("save.json" + CORRUPT + "-2"), "third junk");
}

TEST(JsonStoreTest, AFolderInPlaceOfTheFileIsMovedAsideNotDeleted) {
    ScratchDir dir;
    // A folder under the file's name exists but cannot be read as a file. The entry inside it
    // would be lost if the store cleared the name by deleting.
    fs::create_directory(dir / "save.json");
    dir.put("save.json/inside", "kept");
    Files files(dir.path(), {});
    ManualClock clock(NOW);
    testing::internal::CaptureStderr();
    JsonLoad got = JsonStore(files, clock, "save.json").load();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(got.found());
    EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
    // Finding the entry under the new name shows that the folder was moved with its contents.
    EXPECT_EQ(dir.get("save.json" + CORRUPT + "/inside"), "kept");
}

TEST(JsonStoreTest, SavesCompactJsonThatLoadsBackAndReplacesBrokenText) {
    ScratchDir dir;
    Files files(dir.path(), {});
    ManualClock clock(NOW);
    JsonStore store(files, clock, "save.json");
    // The ordered type keeps keys as inserted. The plain json type sorts them, which would put
    // "upgrades" before "version" and fail the check of the text below.
    nlohmann::ordered_json doc;
    doc["version"] = 2;
    doc["viking_name"] = std::string("Sig\xff", 4);  // not UTF-8: must not throw or fail
    doc["upgrades"] = {{"speed", 3}};
    ASSERT_TRUE(store.save(doc));
    const std::string text = dir.get("save.json");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(text.rfind(R"({"version":2,)", 0), 0u) << text;  // key order kept, no spaces
    JsonLoad got = store.load();
    ASSERT_EQ(got.from, JsonLoad::From::File);
    EXPECT_EQ(got.doc["upgrades"]["speed"], 3);
    // The stray byte was replaced on saving by U+FFFD, whose UTF-8 form is EF BF BD; the three
    // letters before it are kept.
    EXPECT_EQ(got.doc["viking_name"], "Sig\xEF\xBF\xBD");
    // An array store accepts an array and refuses an object.
    JsonStore list(files, clock, "list.json", JsonType::Array);
    ASSERT_TRUE(list.save(nlohmann::json::array({1, 2})));
    EXPECT_EQ(list.load().from, JsonLoad::From::File);
    // An empty object is valid JSON, so it is the kind of document alone that makes the load fail.
    dir.put("list.json", "{}");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(list.load().found());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("does not hold a JSON array"), std::string::npos);
}

// A document the store's check refuses is damaged like one that does not parse: kept aside
// with the check's words on stderr, the backup tried.
TEST(JsonStoreTest, ADocumentTheCheckRefusesIsKeptAsideAndTheBackupTried) {
    // An empty string accepts the document and any other text refuses it, giving the reason. Here
    // 12 % 2 is 0 and passes, while 7 % 2 is 1 and is refused.
    const JsonStore::Check no_odd_shards = [](const nlohmann::json& d) {
        return d.value("bone_shards", 0) % 2 ? std::string("holds an odd count") : std::string();
    };
    struct Case {
        const char* name;
        std::string main;
        std::optional<std::string> bak;
        JsonLoad::From from;
    };
    const Case cases[] = {
        {"refused, no backup", R"({"bone_shards":7})", std::nullopt, JsonLoad::From::Nothing},
        {"refused, good backup", R"({"bone_shards":7})", R"({"bone_shards":12})", JsonLoad::From::Backup},
        {"accepted", R"({"bone_shards":12})", std::nullopt, JsonLoad::From::File},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.put("keys.json", c.main);
        if (c.bak) dir.put("keys.json.bak", *c.bak);
        Files files(dir.path(), {});
        ManualClock clock(NOW);
        JsonStore store(files, clock, "keys.json");
        // The check has to be in place before load(), which is where it is applied.
        store.set_check(no_odd_shards);
        testing::internal::CaptureStderr();
        JsonLoad got = store.load();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got.from, c.from) << c.name;
        // In every row that does not load from the file itself, the main document was refused, so
        // the expected source also tells whether a file was set aside and a line printed.
        const bool refused = c.from != JsonLoad::From::File;
        EXPECT_EQ(dir.has("keys.json.corrupt-1767225600"), refused) << c.name;
        EXPECT_EQ(line_count(err), refused ? 1 : 0) << c.name << ": " << err;
        if (refused) {
            // The message joins the file's name and the check's own words, so a check should
            // return a phrase that reads on from the name.
            EXPECT_NE(err.find("keys.json holds an odd count"), std::string::npos) << err;
        }
    }
}
