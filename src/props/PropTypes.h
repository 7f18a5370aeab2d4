#pragma once
// The props folder's part of the type list: pickups and loot.

namespace sg {

// Registers the props folder's component types; a second call does nothing.
void registerPropTypes();

} // namespace sg
