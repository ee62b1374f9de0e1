#include "platform/path_helpers.h"

namespace tessaline {
namespace {

// Windows rule: each pair of adjacent backslashes becomes one; a replaced pair is
// not scanned again, so three become two and four become two.
std::string CollapsePairs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
  }
  return out;
}

}  // namespace

char PathSeparator(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

std::string FileNamePart(std::string_view path, PathStyle style) {
  const auto last = path.rfind(PathSeparator(style));
  if (last == std::string_view::npos) return std::string(path);
  return std::string(path.substr(last + 1));
}

std::string FolderPart(std::string_view path, PathStyle style) {
  const auto last = path.rfind(PathSeparator(style));
  if (last == std::string_view::npos) return {};
  return std::string(path.substr(0, last + 1));
}

std::string RemoveExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string CollapseBackslashes(std::string_view path, PathStyle style) {
  if (style == PathStyle::Posix) {
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
      if (c == '/' && !out.empty() && out.back() == '/') continue;
      out.push_back(c);
    }
    return out;
  }
  if (path.empty() || path.front() != '\\') return CollapsePairs(path);
  // A leading run of backslashes of any length becomes exactly two.
  std::size_t k = 1;
  while (k < path.size() && path[k] == '\\') ++k;
  return "\\\\" + CollapsePairs(path.substr(k));
}

}  // namespace tessaline
