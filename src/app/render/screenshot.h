#pragma once

#include <string>

namespace farmapp::window {

// Writes the current back buffer (width x height pixels) as a PNG, top row
// first. Returns false when the file cannot be written.
bool WriteBackBufferPng(const std::string& path, int width, int height);

}  // namespace farmapp::window
