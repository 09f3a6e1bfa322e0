// What tests may do with the run-time's Windows platform calls beyond what
// the programs do: stand in for the system calls write_all() makes.
//
// Defined in runtime/platform-windows.cpp; the programs never change them.
#pragma once

#include <windows.h>

namespace runtime::platform::testing {

// Called by write_all() in place of WriteFile.
extern decltype(&WriteFile) write_file;

}  // namespace runtime::platform::testing
