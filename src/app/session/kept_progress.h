#pragma once
// Whether a run that was told where to keep its progress (`--store PATH`)
// failed to: its store fell back to memory, or a write did not reach the
// file. The store has already logged why; the front end says it once more
// at the end and exits with kExitOutputNotWritten. Runs that use the usual
// place only log the fault and play on.

#include <string>

namespace platform {
class KeyValueStore;
}

namespace farmapp {

bool ProgressNotKept(const std::string& store_flag, const platform::KeyValueStore& store);

}  // namespace farmapp
