/*
 * Builds the declarations of a level object's properties and checks an object's given properties
 * against a table of them. The builders each fill one PropDecl. checkProperties then takes every
 * given value through lookup, asKind and checkValue, and afterwards adds defaults for what was
 * left out. The first problem throws a LevelError, so a map that comes back holds declared names
 * only.
 */
#include <cmath>
#include <sstream>

#include "levelfile/level_format.h"

// The typed properties a level object type declares, and the check of an object's properties
// against them: kinds, ranges, choices, defaults and the missing and unknown ones.
namespace qb {

// The braces fill, in this order, name, kind, default, required, range and choices; the builders
// below rely on the same order.
PropDecl flagProp(std::string name, bool def) {
    return {std::move(name), PropKind::Bool, def, false, {}, {}};
}

PropDecl intProp(std::string name, int def, PropRange range) {
    return {std::move(name), PropKind::Int, def, false, range, {}};
}

// With no default and required set, an object without this property is refused by checkProperties.
PropDecl requiredIntProp(std::string name, PropRange range) {
    return {std::move(name), PropKind::Int, std::nullopt, true, range, {}};
}

// The range can stay empty because checkValue looks at the choices first and never reaches the
// range when there are some.
PropDecl intChoiceProp(std::string name, int def, std::vector<int> choices) {
    PropDecl s{std::move(name), PropKind::Int, def, false, {}, {}};
    for (int c : choices) s.choices.emplace_back(c);
    return s;
}

PropDecl numberProp(std::string name, float def, PropRange range) {
    return {std::move(name), PropKind::Number, def, false, range, {}};
}

// Neither a default nor required: a property left out stays absent from the checked map, so its
// reader must allow for that.
PropDecl optionalNumberProp(std::string name, PropRange range) {
    return {std::move(name), PropKind::Number, std::nullopt, false, range, {}};
}

PropDecl textProp(std::string name, std::string def, std::vector<std::string> choices) {
    PropDecl s{std::move(name), PropKind::Text, std::move(def), false, {}, {}};
    for (std::string& c : choices) s.choices.emplace_back(std::move(c));
    return s;
}

// The empty text only serves to call textProp; it is taken out again so the declaration carries no
// default.
PropDecl requiredTextProp(std::string name, std::vector<std::string> choices) {
    PropDecl s = textProp(std::move(name), "", std::move(choices));
    s.def.reset();
    s.required = true;
    return s;
}

// An object that leaves the reference out gets one with id 0.
PropDecl objectRefProp(std::string name) {
    return {std::move(name), PropKind::ObjectRef, ObjectRefId{0}, false, {}, {}};
}

// Default stream formatting drops trailing zeros and keeps six significant digits: 3.0 gives "3",
// 0.25 gives "0.25" and 1234567 gives "1.23457e+06".
std::string levelNumberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

namespace {

// The numbers are positions in the PropValue variant, so reordering its alternatives means
// changing these cases as well.
const char* kindOf(const PropValue& v) {
    switch (v.index()) {
        case 0:
            return "a bool";
        case 1:
            return "an int";
        case 2:
            return "a float";
        case 3:
            return "a string";
        default:
            return "an object reference";
    }
}

// "an int", as a wrong kind is named; and "int", the Tiled type a missing property is asked for as.
const char* kindName(PropKind k) {
    switch (k) {
        case PropKind::Bool:
            return "a bool";
        case PropKind::Int:
            return "an int";
        case PropKind::Number:
            return "a number";
        case PropKind::Text:
            return "a string";
        default:
            return "an object reference";
    }
}

const char* tiledTypeName(PropKind k) {
    switch (k) {
        case PropKind::Bool:
            return "bool";
        case PropKind::Int:
            return "int";
        case PropKind::Number:
            return "float";
        case PropKind::Text:
            return "string";
        default:
            return "object";
    }
}

// Bools and object references have no text here and give an empty string.
std::string valueText(const PropValue& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return levelNumberText(*f);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return "";
}

// "1 or -1", "one of tiles, wood, carpet".
std::string choiceText(const std::vector<PropValue>& choices) {
    std::string list;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) list += choices.size() == 2 ? " or " : ", ";
        list += valueText(choices[i]);
    }
    // Two choices read "1 or -1" on their own; any other count gets the prefix, even a single one.
    return choices.size() == 2 ? list : "one of " + list;
}

// The value in the kind the table declares (a whole number given for a number becomes one).
PropValue asKind(const PropDecl& decl, const PropValue& v) {
    switch (decl.kind) {
        case PropKind::Bool:
            if (std::holds_alternative<bool>(v)) return v;
            break;
        case PropKind::Int:
            // There is no conversion towards int: a float is refused here even if it is whole,
            // such as 2.0.
            if (std::holds_alternative<int>(v)) return v;
            break;
        case PropKind::Number:
            if (std::holds_alternative<float>(v)) return v;
            if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
            break;
        case PropKind::Text:
            if (std::holds_alternative<std::string>(v)) return v;
            break;
        case PropKind::ObjectRef:
            if (std::holds_alternative<ObjectRefId>(v)) return v;
            break;
    }
    // This call throws, so the function never runs off its end without a value.
    wrongPropertyKind(decl.name, v, kindName(decl.kind));
}

// Expects a value that has been through asKind. Choices and range exclude each other: a
// declaration with choices is judged by those alone.
void checkValue(const PropDecl& decl, const PropValue& v) {
    if (!decl.choices.empty()) {
        for (const PropValue& c : decl.choices)
            if (c == v) return;
        std::string line = "property '" + decl.name + "' must be " + choiceText(decl.choices);
        // With the choices 1 and -1, a value of 3 ends the line in "must be 1 or -1 (it is 3)"; a
        // wrong text is not repeated in the message.
        if (decl.kind != PropKind::Text) line += " (it is " + valueText(v) + ")";
        throw LevelError(line);
    }
    if (decl.kind != PropKind::Int && decl.kind != PropKind::Number) return;
    // std::get cannot throw here, since asKind has already made the held type match the declared
    // kind.
    const double x = decl.kind == PropKind::Int ? std::get<int>(v) : std::get<float>(v);
    const PropRange& r = decl.range;
    // The comparisons are negated so that NaN, which fails every comparison, counts as out of
    // range. With a minimum of 0, the value 0 passes normally but is refused when aboveMin is set.
    const bool low = r.aboveMin ? !(x > r.min) : !(x >= r.min);
    if (low || !(x <= r.max))
        throw LevelError("property '" + decl.name + "' must be " +
                         (r.aboveMin ? "above " : "at least ") + levelNumberText(r.min) +
                         " and at most " + levelNumberText(r.max) + " (it is " + valueText(v) +
                         ")");
}

}  // namespace

// Always throws; asKind depends on it not returning.
void wrongPropertyKind(const std::string& prop, const PropValue& v, const char* wanted) {
    throw LevelError("property '" + prop + "' is " + kindOf(v) + ", not " + wanted);
}

// Takes the properties by value, edits that copy in place and returns it, so the caller's map
// changes only if it was moved in.
std::map<std::string, PropValue> checkProperties(const std::vector<PropDecl>& table,
                                                 std::map<std::string, PropValue> props) {
    auto declared = [&](const std::string& name) -> const PropDecl* {
        for (const PropDecl& s : table)
            if (s.name == name) return &s;
        return nullptr;
    };
    // The map is walked in name order, so with several bad properties the message is about the
    // alphabetically first one.
    for (auto& [name, value] : props) {
        const PropDecl* decl = declared(name);
        if (!decl) {
            // Almost always a typo: name what the type does take.
            std::string list;
            for (const PropDecl& s : table) list += (list.empty() ? "" : ", ") + s.name;
            throw LevelError(
                "has the unknown property '" + name + "'" +
                (list.empty() ? std::string(" (it takes none)") : " (known: " + list + ")"));
        }
        // The converted value is stored before the range check, because checkValue reads a Number
        // as a float: a given 2 has become 2.0f by then.
        value = asKind(*decl, value);
        checkValue(*decl, value);
    }
    // This pass runs over the table instead, to find what the object left out. Defaults go in as
    // declared, without a range or choice check.
    for (const PropDecl& s : table) {
        if (props.count(s.name)) continue;
        if (s.required)
            throw LevelError("property '" + s.name + "' (" + tiledTypeName(s.kind) +
                             ") is missing");
        if (s.def) props.emplace(s.name, *s.def);
    }
    return props;
}

}  // namespace qb
