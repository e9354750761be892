/*
 * Joins the registered books into one list of names and one painter; paint asks the books in the
 * order they were added and takes the first picture it gets.
 */
#include "desktop/pictures.h"

#include <algorithm>

namespace qb {

namespace {
art::Picture plainWhite() {
    return {4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255)};
}
}  // namespace

void Pictures::add(PictureBook book) {
    books_.push_back(std::move(book));
    // Starting over drops the old "white", which would otherwise stay ahead of the new book's
    // names.
    names_.clear();
    for (const PictureBook& b : books_)
        for (const std::string& name : b.names())
            if (!has(name)) names_.push_back(name);
    // The front end's own white comes after everything the books paint.
    if (!has("white")) names_.push_back("white");
}

bool Pictures::has(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

std::optional<art::Picture> Pictures::paint(const std::string& name) const {
    for (const PictureBook& book : books_)
        if (std::optional<art::Picture> pic = book.paint(name)) return pic;
    if (name == "white") return plainWhite();
    return std::nullopt;
}

}  // namespace qb
