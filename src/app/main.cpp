/*
 * Hands the process arguments to the command line and returns its exit code.
 */
#include "app/cli/cli.h"

int main(int argc, char** argv) { return farmapp::RunCommandLine(argc, argv); }
