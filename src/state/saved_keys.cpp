/*
 * Expands the QB_SAVED_KEYS list into a table of names and kinds on first use.
 */
#include "state/saved_keys.h"

namespace qb {

const std::vector<SavedKey>& savedKeys() {
#define QB_SAVED_KEY_ROW(name, kind) {key::name, SavedKind::kind},
    static const std::vector<SavedKey> keys = {QB_SAVED_KEYS(QB_SAVED_KEY_ROW)};
#undef QB_SAVED_KEY_ROW
    return keys;
}

}  // namespace qb
