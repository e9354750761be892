#pragma once
// The game's pictures, painted in code at start-up and looked up by name. docs/art.md lists them
// with what each shows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qb::art {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied alpha, bottom row first
    // > 0: the picture repeats every `worldTile` world units over the faces it covers, so floors
    // and walls of any size keep their pattern's scale and join seamlessly.
    float worldTile = 0.f;
    // The picture repeats over the mesh's own faces, as often as the material's texture scale
    // says, so its pattern turns with the object.
    bool repeats = false;
    // > 0: drawn as a nine-slice in the UI: corners of `sliceBorder` picture pixels keep the size
    // of `sliceVirtual` virtual pixels however large the widget is.
    float sliceBorder = 0.f;
    float sliceVirtual = 0.f;
    // Widgets showing it get a small drop shadow, so icons and panels stand off what is behind.
    bool uiShadow = false;
};

// The name of every picture, in the order of docs/art.md.
const std::vector<std::string>& catalogue();
// The picture of that name; nullopt for a name that is not in the catalogue.
std::optional<Picture> makePicture(const std::string& name);

}  // namespace qb::art
