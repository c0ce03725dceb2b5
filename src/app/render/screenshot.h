#pragma once

#include <string>

namespace farmapp::window {

// Writes the current back buffer (width x height pixels) as a PNG, top row
// first, whole or not at all. False with `reason` set when it cannot be written.
bool WriteBackBufferPng(const std::string& path, int width, int height, std::string& reason);

}  // namespace farmapp::window
