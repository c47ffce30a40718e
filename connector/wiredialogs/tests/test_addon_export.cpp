// QnWireAddOn called as the CAD host calls it: Linkbase122.so opened with dlopen, a sheet fed
// through DbcUpdate, the dialog answered by script.
#include <gtest/gtest.h>

TEST(AddOnExport, Placeholder) {}
