// What the Windows platform calls (platform-windows.cpp) hold: the size of
// write_all()'s own buffer for text with its line feeds translated.
#pragma once

#include <cstddef>

namespace grammar_forms::runtime::platform {

// Room for the report's buffer (report.cpp) as text were it all line feeds,
// so the report never asks for memory.
inline constexpr std::size_t fixed_text_size = 2048;

}  // namespace grammar_forms::runtime::platform
