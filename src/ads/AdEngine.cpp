#include "ads/AdEngine.h"

namespace qb {

AdEngine& AdEngine::get() {
    static AdEngine counting;
    return _instance ? *_instance : counting;
}

}  // namespace qb
