#include "platform/shared.h"

#include <vector>

namespace qb {

namespace {
// Built on first use, so fields in any translation unit can sign in during static start-up.
std::vector<SharedField*>& registry() {
    static std::vector<SharedField*> fields;
    return fields;
}
}  // namespace

SharedField::SharedField(const std::source_location& where)
    : file_(where.file_name()), line_(where.line()) {
    registry().push_back(this);
}

SharedField::~SharedField() {
    std::erase(registry(), this);
}

std::string SharedField::where() const {
    return std::string(file_) + ":" + std::to_string(line_);
}

void resetSharedState() {
    for (SharedField* f : registry()) f->reset();
}

void SharedValues::exchange() {
    std::vector<SharedField*>& fields = registry();
    kept_.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->exchange(kept_[i]);
}

namespace detail {
std::size_t sharedFieldCount() {
    return registry().size();
}
SharedField& sharedField(std::size_t i) {
    return *registry()[i];
}
}  // namespace detail

}  // namespace qb
