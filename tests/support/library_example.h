// A small document used as the running example: a book with a title and an empty
// note, and a comment after it.
#pragma once

#include <string_view>

namespace tessaline::testing {

inline constexpr std::string_view kLibraryExample =
    "<?xml version=\"1.0\"?>\n"
    "<library>\n"
    "  <book id=\"7\">\n"
    "    <title>Dune</title>\n"
    "    <note/>\n"
    "  </book>\n"
    "  <!--end-->\n"
    "</library>\n";

}  // namespace tessaline::testing
