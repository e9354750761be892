// The ad server's reply grammar: code lists, the interstitial list with its slot type, and the
// per-format filters that decide which networks are used.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/AdEngine.h"
#include "ads/ad_server.h"

namespace qb::test {
namespace {

// Checks the text functions that turn a server reply into ad codes, with tables of replies and
// expected results and no server involved. A code-list reply is parsed once, and that one result
// goes through both the banner and the video filter. An interstitial reply gives a list and an
// optional type, and only the list is filtered. The last test turns device values into the ordered
// pairs of the form.
struct ListCase {
    const char* name;
    std::string reply;
    std::vector<int> parsed;
    std::vector<int> banners;  // after the banner filter (4, 5, 6)
    std::vector<int> videos;   // after the video filter (1, 4, 6)
};

class CodeLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(CodeLists, ParseAndFilter) {
    const ListCase& c = GetParam();
    const std::vector<int> parsed = parseCodeList(c.reply);
    // The unfiltered list is compared first because the parser keeps codes it does not know: "9#6"
    // parses to 9, 6, and the filters then drop the 9.
    EXPECT_EQ(parsed, c.parsed);
    EXPECT_EQ(filterCodes(parsed, AdEngine::BannersdkArray), c.banners);
    EXPECT_EQ(filterCodes(parsed, AdEngine::RewardedsdkArray), c.videos);
}

// A piece that is not an int ends the list but keeps what came before it, so "4#x#6" gives 4 and
// loses the 6. In "99999999999#6" the first piece already overflows, so nothing is left.
INSTANTIATE_TEST_SUITE_P(
    Replies, CodeLists,
    ::testing::Values(ListCase{"three", "6#4#5", {6, 4, 5}, {6, 4, 5}, {6, 4}},
                      ListCase{"unknown_code_dropped", "9#6", {9, 6}, {6}, {6}},
                      ListCase{"only_applovin", "7", {7}, {}, {}},
                      ListCase{"bad_piece_ends_list", "4#x#6", {4}, {4}, {4}},
                      ListCase{"empty_body", "", {}, {}, {}},
                      ListCase{"trailing_newline", "6#4#5\n", {6, 4, 5}, {6, 4, 5}, {6, 4}},
                      ListCase{"repeats_stay", "4#4#1", {4, 4, 1}, {4, 4}, {4, 4, 1}},
                      ListCase{"trailing_hash", "6#", {6}, {6}, {6}},
                      ListCase{"out_of_range", "99999999999#6", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct InterCase {
    const char* name;
    std::string reply;
    std::vector<int> list;  // after the interstitial filter (1, 4, 5, 6)
    std::optional<int> type;
};

class InterReplies : public ::testing::TestWithParam<InterCase> {};

TEST_P(InterReplies, ListAndSlotType) {
    const InterCase& c = GetParam();
    const InterReply r = parseInterReply(c.reply);
    EXPECT_EQ(filterCodes(r.list, AdEngine::FullsdkArray), c.list);
    EXPECT_EQ(r.type, c.type);
}

// The list ends at the first tilde and the type starts after the last, so "6#4~1~2" gives 6, 4 and
// type 2. A type that is not a number voids the list too.
INSTANTIATE_TEST_SUITE_P(Replies, InterReplies,
                         ::testing::Values(InterCase{"list_and_type", "6#4#5~2", {6, 4, 5}, 2},
                                           InterCase{"first_and_last_tilde", "6#4~1~2", {6, 4}, 2},
                                           InterCase{"no_tilde", "6#4#5", {}, std::nullopt},
                                           InterCase{"bare_number_is_type", "3", {}, 3},
                                           InterCase{
                                               "type_not_a_number", "6#4~x", {}, std::nullopt},
                                           InterCase{"unknown_codes_dropped", "9#6#1~1", {6, 1}, 1},
                                           InterCase{"trailing_newline", "6#4#1~1\n", {6, 4, 1}, 1},
                                           InterCase{"empty_body", "", {}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigurationForm, SevenFieldsInOrder) {
    DeviceValues v{"id1", "1234", "0.1", "Linux 6", "x86_64", "Quobblet", "English"};
    const auto form = configurationForm(v);
    std::vector<std::string> names;
    for (const auto& [name, value] : form) names.push_back(name);
    // Order matters as much as the names, since the names are compared as a sequence.
    EXPECT_EQ(names, (std::vector<std::string>{"id", "AppId", "appver", "osver", "model", "appname",
                                               "language"}));
    EXPECT_EQ(form[1].second, "1234");
}

}  // namespace
}  // namespace qb::test
