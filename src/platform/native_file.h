// The system's own handle of an open file: a descriptor on Linux, a HANDLE on Windows.
#pragma once

namespace tessaline {

#ifdef _WIN32
using NativeFile = void*;
inline NativeFile const kNoFile = reinterpret_cast<void*>(-1);  // INVALID_HANDLE_VALUE
#else
using NativeFile = int;
inline constexpr NativeFile kNoFile = -1;
#endif

}  // namespace tessaline
