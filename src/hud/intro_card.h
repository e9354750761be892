#pragma once
// The intro card on the black cover before a level: which level it is, its title, and the cash
// target and time limit the player has to beat.
namespace qb {

class Engine;
class GameObject;

// Lays the card's texts on `cover`; a level outside the tables gets no card.
void buildIntroCard(Engine& e, GameObject* cover, int mode, int level);

}  // namespace qb
