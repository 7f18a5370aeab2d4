#pragma once
// The persistence folder's part of the type list: the level restore.

namespace sg {

// Registers the persistence folder's component types; a second call does nothing.
void registerPersistenceTypes();

} // namespace sg
