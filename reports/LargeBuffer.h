#pragma once
// Room for tens of megabytes of text, in large pages where the system gives
// them: written into fresh small pages, such a text costs more in page
// faults than the writing itself.

#include <cstddef>
#include <string>

// An empty string with room for this many bytes.
std::string LargeBuffer(std::size_t bytes);
