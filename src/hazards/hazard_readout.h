#pragma once
// What a hazard behaviour tells the headless runner's reports about itself: its kind (the level
// object type it is built from) and a short word for what it does now. Every hazard behaviour
// implements it, so the reports list a new hazard family without changes to the runner.
#include <string>

namespace qb {

class HazardReadout {
  public:
    virtual ~HazardReadout() = default;
    virtual std::string hazardType() const = 0;
    virtual std::string hazardState() const = 0;
};

}  // namespace qb
