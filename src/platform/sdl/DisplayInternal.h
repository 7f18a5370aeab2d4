#pragma once
// For the SDL front end's own sources only: the window's renderer.
#include <SDL2/SDL.h>

namespace sg::sdl {

SDL_Renderer* renderer(); // null while no window is open
SDL_Window* window();

} // namespace sg::sdl
