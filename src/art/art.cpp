/*
 * Joins the themes' picture lists into one table, built on first use and kept, from which the
 * names are listed and pictures are made on request.
 */
#include "art/art.h"

#include "art/paint_kit.h"

namespace qb::art {

namespace {

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = [] {
        std::vector<Entry> out;
        // The order of themes here sets the catalogue's order, and the earlier entry wins if two
        // share a name.
        for (auto* theme :
             {worldPictures, hazardPictures, hudPictures, propPictures, buildingPictures})
            for (Entry& e : theme()) out.push_back(std::move(e));
        return out;
    }();
    return all;
}

}  // namespace

const std::vector<std::string>& catalogue() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Entry& e : entries()) out.push_back(e.name);
        return out;
    }();
    return names;
}

std::optional<Picture> makePicture(const std::string& name) {
    for (const Entry& e : entries())
        if (name == e.name) return e.make();
    return std::nullopt;
}

}  // namespace qb::art
