#pragma once
// Checks for the command line's numbers and paths, shared by the subcommands: each bad
// value is one plain line ("--fps: expected a number from 1 to 1000, found
// \"inf\""), and the command exits with kExitBadArguments.

#include <CLI/CLI.hpp>

namespace farmapp {

// A whole number of `least` or more that fits in an int.
CLI::Validator WholeNumberAtLeast(long long least);
// A finite number in [least, most]; `above_least` makes the low end open.
CLI::Validator FiniteNumberIn(double least, double most, bool above_least = false);
// A seed: digits only, 0 to 18446744073709551615.
CLI::Validator SeedNumber();
// A file or folder named by a path: an empty one ('') would quietly mean
// the default place, or the current folder.
CLI::Validator NonEmptyPath();

}  // namespace farmapp
