// A language's compiled catalogue read from arbitrary bytes, then used: a
// damaged file is refused with a reason, never read past its end, and
// whatever it holds is looked up and filled in like a real catalogue.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<platform::Catalogue> catalogue = platform::Catalogue::FromMo(bytes, error);
  if (!catalogue) return 0;
  platform::UseLanguage("fuzz", std::move(*catalogue));
  platform::Tr("Play");
  platform::Tr("Ploughed 12 / 40");
  platform::Fill(platform::Tr("Walk to the %s: %s"), {"tractor", "W A S D"});
  platform::UseEnglish();
  return 0;
}
