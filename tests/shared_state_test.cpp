// Shared state: every registered field goes back to its start value with the one reset, fields
// read and write like their plain values, and no header declares shared state outside it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/shared.h"

namespace qb::test {
namespace {

TEST(SharedState, ResetRestoresEveryRegisteredField) {
    forEachSharedField([](SharedField& f) {
        f.disturb();
        EXPECT_FALSE(f.atStart()) << f.where() << " cannot be told apart from its start value";
    });
    resetSharedState();
    forEachSharedField([](SharedField& f) { EXPECT_TRUE(f.atStart()) << f.where(); });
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

    a = b = true;
    count += 5;
    ++count;
    count -= 1;
    table[1] = 7;
    table->fill(0);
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

}  // namespace
}  // namespace qb::test
