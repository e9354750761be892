// Shared state: every registered field goes back to its start value with the one reset, fields
// read and write like their plain values, and no header declares shared state outside it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdEngine.h"
#include "level/level_controller.h"
#include "menus/load_levels.h"
#include "platform/shared.h"
#include "platform/ui.h"
#include "player/PlayerManager.h"
#include "state/GamePlayScript.h"
#include "state/burglar_state.h"
#include "state/scene_flags.h"

namespace qb::test {
namespace {

// Each field is first moved off its start value and checked to report that, because a field that
// still claimed to be at its start would pass the check after the reset whether or not the reset
// had touched it.
TEST(SharedState, ResetRestoresEveryRegisteredField) {
    forEachSharedField([](SharedField& f) {
        f.disturb();
        EXPECT_FALSE(f.atStart()) << f.where() << " cannot be told apart from its start value";
    });
    resetSharedState();
    forEachSharedField([](SharedField& f) { EXPECT_TRUE(f.atStart()) << f.where(); });
}

// Every value set here differs from the one expected after the reset, so each check fails if its
// field is left out. Start values are not all zero: playerIsSilent has to come back as true.
TEST(SharedState, ResetGivesTheGameFieldsTheirDeclaredStartValues) {
    GamePlayScript::Total_cash = 5000;
    GamePlayScript::musicVolume = 0.25f;
    BurglarState::playerIsSilent = false;
    load_levels::isUnlockMode2[4] = true;
    load_levels::starM3->fill(2);
    SceneFlags::rateUsCounter = 2;
    Ui::BtnName = "nxt_btn";
    AdEngine counting;
    // The pointer refers to a local object, so the reset below also clears it before that object
    // goes out of scope.
    AdEngine::_instance = &counting;

    resetSharedState();
    EXPECT_EQ(GamePlayScript::Total_cash, 0);
    EXPECT_EQ(GamePlayScript::musicVolume, 0.f);
    EXPECT_TRUE(BurglarState::playerIsSilent);
    EXPECT_EQ(load_levels::isUnlockMode2.get(), (std::array<bool, 18>{}));
    EXPECT_EQ(load_levels::starM3.get(), (std::array<int, 18>{}));
    EXPECT_EQ(SceneFlags::rateUsCounter, 0);
    EXPECT_EQ(Ui::BtnName.get(), "");
    EXPECT_EQ(AdEngine::_instance.get(), nullptr);
}

TEST(SharedState, FieldsReadAndWriteLikeTheirValues) {
    struct Thing {
        int n = 4;
    };
    Thing thing;
    Shared<int> count{2};
    Shared<bool> a{false}, b{false};
    Shared<std::array<int, 3>> table{};
    Shared<std::string> name{"start"};
    Shared<Thing*> ptr;

    // The chained assignment needs the inner one to yield something the outer field can take.
    a = b = true;
    count += 5;
    ++count;
    count -= 1;
    table[1] = 7;
    table->fill(0);
    // The count is 2 + 5 + 1 - 1 = 7 here. The 7 written to table[1] was wiped by the fill, so the
    // sum of 7 can come only from this element.
    table[2] = count;
    int sum = 0;
    for (int v : table) sum += v;
    name = name.get() + "ed";
    ptr = &thing;

    EXPECT_TRUE(a && b);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(sum, 7);
    EXPECT_EQ(name.get(), "started");
    EXPECT_EQ(ptr->n, 4);

    resetSharedState();
    EXPECT_FALSE(a || b);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(table.get(), (std::array<int, 3>{}));
    EXPECT_EQ(name.get(), "start");
    EXPECT_EQ(ptr.get(), nullptr);
}

TEST(SharedState, FieldsReportWhereTheyAreDeclared) {
    Shared<int> here{0};
    EXPECT_NE(here.where().find("shared_state_test.cpp:"), std::string::npos) << here.where();
}

// The mutable static data members declared in `text` outside Shared<T>: "line: declaration".
std::vector<std::string> plainStatics(const std::string& text) {
    // Comments and string literals out, newlines kept so line numbers hold.
    std::string code;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Stops on the newline without consuming it, so the append at the bottom of the loop keeps
        // it. A comment that ends the text leaves i at the size, which that append checks for.
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            // Ends on the star of the closing mark. The increment after it moves to the slash, and
            // the outer loop's own increment steps past that.
            for (i += 2; i + 1 < text.size() && text.compare(i, 2, "*/") != 0; ++i)
                if (text[i] == '\n') code += '\n';
            ++i;
            continue;
        } else if (text[i] == '"') {
            // A backslash advances i once more, so an escaped quote does not end the literal. An
            // empty pair of quotes stands in for the contents, which keeps words such as static
            // inside a string from matching.
            for (++i; i < text.size() && text[i] != '"'; ++i) i += text[i] == '\\';
            code += "\"\"";
            continue;
        }
        if (i < text.size()) code += text[i];
    }
    std::vector<std::string> found;
    static const std::regex kStatic(R"(\bstatic\b)");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), kStatic);
         it != std::sregex_iterator(); ++it) {
        const std::size_t at = it->position();
        // The declaration runs to the first semicolon or opening brace, so a brace initialiser is
        // cut off while one after an equals sign stays in. With neither present, the rest of the
        // text is taken.
        const std::string decl = code.substr(at, code.find_first_of(";{", at) - at);
        // What comes before an initialiser decides: a parameter list makes it a function.
        const std::string head = decl.substr(0, decl.find('='));
        if (head.find('(') != std::string::npos) continue;
        // Exempt are constexpr, Shared fields, a const with no star after it, and a const pointer.
        // "static const char* name" matches none of these, since the pointer itself can still
        // change, whereas "static const char* const kName" is fixed.
        static const std::regex kFixed(R"(\bconstexpr\b|\bShared<|\bconst\b[^*]*$|\*\s*const\b)");
        if (std::regex_search(head, kFixed)) continue;
        const auto line = std::count(code.begin(), code.begin() + at, '\n') + 1;
        // Runs of whitespace become one space, so a declaration split over two lines is reported
        // as one: "static bool a, b".
        found.push_back(std::to_string(line) + ": " +
                        std::regex_replace(decl, std::regex(R"(\s+)"), " "));
    }
    return found;
}

TEST(SharedState, TheScanFindsPlainStatics) {
    struct Case {
        const char* text;
        std::vector<std::string> found;
    };
    // The last case puts each exemption, functions, comments and a string literal into one text
    // that must give no finding.
    const Case cases[] = {
        {"struct A {\n    static int foo;\n};", {"2: static int foo"}},
        {"static bool a,\n    b;", {"1: static bool a, b"}},
        {"static inline std::array<int, 3> t{};", {"1: static inline std::array<int, 3> t"}},
        {"static const char* name;", {"1: static const char* name"}},
        {"static inline Shared<int> n{0};\nstatic constexpr int k = 3;\n"
         "static const std::array<int, 2> kRays;\nstatic const char* const kName;\n"
         "static int count(int a);\nstatic std::array<int, 18>* table(int mode);\n"
         "// static int inComment;\n/* static int\n inBlock; */ const char* s = \"static int x;\";",
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(plainStatics(c.text), c.found) << c.text;
}

TEST(SharedState, HeadersKeepSharedStateInSharedFields) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(QB_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // A hit already begins with its line number, so the failure reads as path, line, then
        // declaration.
        for (const std::string& hit : plainStatics(text.str()))
            ADD_FAILURE() << fs::relative(entry.path(), QB_SOURCE_DIR).string() << ":" << hit
                          << " is shared state outside Shared<T>; declare it as a Shared field "
                             "so the one reset covers it";
    }
}

}  // namespace
}  // namespace qb::test
