#pragma once
// Every key the game saves, with its kind, so tools and the run report can list saved progress.
#include <string>
#include <vector>

namespace qb {

enum class SavedKind { Int, Float, Flag, FlagArray, IntArray };

struct SavedKey {
    const char* name;
    SavedKind kind;
};

const std::vector<SavedKey>& savedKeys();

}  // namespace qb
