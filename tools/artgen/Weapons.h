#pragma once
// Weapons are modelled once as shapes along their own axis (u forward, v down, origin at the
// grip) and rasterised straight for the hand and tilted for the item lying on the ground.
#include "Image.h"

#include <string>
#include <vector>

namespace sg::art {

struct WeaponPicture {
    Image image;                    // final size (two screen pixels per logical pixel)
    float pivotX = 0, pivotY = 0;   // the grip, normalised, origin bottom-left
    float muzzleX = 0, muzzleY = 0; // the muzzle (guns) or the tip (melee), same coordinates
};

// Melee kinds: bat, knife, axe, hammer, pipe, machete, cleaver, scalpel, syringe, baton, wrench,
// katana, sword, sledgehammer, crowbar, hunting_knife, knuckles.
const std::vector<std::string>& meleeKinds();
// Ranged kinds: pistol, shotgun, rifle, machinegun, grenade_launcher, gatling.
const std::vector<std::string>& gunKinds();

// Throws std::invalid_argument for an unknown kind.
WeaponPicture weaponInHand(const std::string& kind);
// The weapon lying on the ground: tilted, with a light rim so it stands out as a pickup.
WeaponPicture weaponOnGround(const std::string& kind);

} // namespace sg::art
