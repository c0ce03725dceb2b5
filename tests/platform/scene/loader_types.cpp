/*
 * Registers the test types so that JSON files can create them by name.
 */
#include "loader_types.h"

namespace loadertest {

FARM_REGISTER_TYPE(TestClip);
FARM_REGISTER_TYPE(TestSkin);
FARM_REGISTER_TYPE(TestPartner);
FARM_REGISTER_TYPE(TestProbe);

}  // namespace loadertest
