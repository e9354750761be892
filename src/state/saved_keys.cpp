/*
 * Turns the list of saved keys into a table, and a KEY=VALUE text into a typed value for the
 * store. parsePref finds the key in savedKeys() and reads the text by the key's kind; writePref
 * then picks the store's setter by the type of the value in the item. Parsing writes nothing to
 * the store, so a refused item leaves saved progress as it was.
 */
#include "state/saved_keys.h"

#include "platform/prefs.h"

namespace qb {

// The macro makes one row per list entry; the table is built at the first call and shared by later
// ones.
const std::vector<SavedKey>& savedKeys() {
#define QB_SAVED_KEY_ROW(name, kind) {key::name, SavedKind::kind},
    static const std::vector<SavedKey> keys = {QB_SAVED_KEYS(QB_SAVED_KEY_ROW)};
#undef QB_SAVED_KEY_ROW
    return keys;
}

namespace {

bool parseFlag(const std::string& text, bool* out) {
    if (text == "1" || text == "true") return *out = true, true;
    if (text == "0" || text == "false") return *out = false, true;
    return false;
}

// A comma list ("1,0,1") of items parse reads.
template <class T, class Parse>
std::optional<std::vector<T>> parseList(const std::string& text, Parse parse) {
    std::vector<T> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        T v{};
        // At the last item comma is npos, and substr cuts the huge count to the end of the text.
        // An empty item fails, so "", "1,,0" and "1," are refused.
        if (!parse(text.substr(from, comma - from), &v)) return std::nullopt;
        out.push_back(v);
        if (comma == std::string::npos) return out;
        from = comma + 1;
    }
}

}  // namespace

std::optional<PrefItem> parsePref(const std::string& item, std::string* error) {
    // The first '=' splits the item, so a value may itself contain '='.
    const std::size_t eq = item.find('=');
    const std::string name = item.substr(0, eq);
    const SavedKey* key = nullptr;
    for (const SavedKey& k : savedKeys())
        if (name == k.name) key = &k;
    if (eq == std::string::npos || !key) {
        *error = eq == std::string::npos
                     ? "--pref needs KEY=VALUE, got '" + item + "'"
                     : "--pref: unknown saved key '" + name + "' (docs/headless.md lists them)";
        return std::nullopt;
    }
    const std::string text = item.substr(eq + 1);
    PrefItem out{*key, 0};
    bool ok = false;
    const char* want = "";
    switch (key->kind) {
        case SavedKind::Int: {
            int v = 0;
            // The whole text must be used up: "12" passes, while "1.5", " 12" and "12x" do not.
            ok = parseNumber(text, &v);
            out.value = v;
            want = "a whole number";
            break;
        }
        case SavedKind::Float: {
            float v = 0;
            ok = parseNumber(text, &v);
            out.value = v;
            want = "a number";
            break;
        }
        case SavedKind::Flag: {
            bool v = false;
            ok = parseFlag(text, &v);
            out.value = v;
            want = "1, 0, true or false";
            break;
        }
        case SavedKind::FlagArray: {
            auto v = parseList<bool>(text, parseFlag);
            // The stored form is tried only when the text is no comma list; a lone "1" is already
            // a list of one flag.
            if (!v) v = decodeFlagArray(text, nullptr);
            ok = v && !v->empty();
            if (ok) out.value = *v;
            want = "flags as a comma list (1,0,1) or a stored flag array";
            break;
        }
        case SavedKind::IntArray: {
            auto v = parseList<int>(text, parseNumber<int>);
            if (!v) v = decodeIntArray(text, nullptr);
            ok = v && !v->empty();
            if (ok) out.value = *v;
            want = "whole numbers as a comma list (3,2,0) or a stored integer array";
            break;
        }
    }
    if (!ok) {
        *error = "--pref " + name + " takes " + want + ", got '" + text + "'";
        return std::nullopt;
    }
    return out;
}

// The type held by the value decides, not key.kind. A type added to PrefValue needs a branch here,
// or std::visit fails to compile because the lambda's return types differ.
bool writePref(PrefStore& p, const PrefItem& item) {
    const std::string name = item.key.name;
    return std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) return p.setInt(name, v);
            if constexpr (std::is_same_v<T, float>) return p.setFloat(name, v);
            if constexpr (std::is_same_v<T, bool>) return p.setFlag(name, v);
            if constexpr (std::is_same_v<T, std::vector<bool>>) return p.setFlagArray(name, v);
            if constexpr (std::is_same_v<T, std::vector<int>>) return p.setIntArray(name, v);
        },
        item.value);
}

}  // namespace qb
