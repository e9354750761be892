#pragma once
// The pictures the front end can draw: those of the books the game registers with it
// (DesktopExtension::pictures), and a plain white of its own, which an unknown name is drawn as.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace qb {

// A set of pictures: every name it paints, in order, and its painter.
struct PictureBook {
    std::function<const std::vector<std::string>&()> names;
    std::function<std::optional<art::Picture>(const std::string&)> paint;
};

class Pictures {
  public:
    void add(PictureBook book);
    // Every name the books paint, in the order of the books, each once, with "white" last when
    // no book paints it.
    const std::vector<std::string>& names() const { return names_; }
    bool has(const std::string& name) const;
    // The picture of the first book that paints that name; nullopt for a name none paints.
    std::optional<art::Picture> paint(const std::string& name) const;

  private:
    std::vector<PictureBook> books_;
    std::vector<std::string> names_ = {"white"};
};

}  // namespace qb
