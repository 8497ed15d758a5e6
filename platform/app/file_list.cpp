/*
 * Walks a folder once and returns the names that fit a mask, sorted. ListFiles and ListNames
 * differ only in the flag they hand to List, which drops unwanted kinds, tests each name with
 * MatchesFileMask and sorts the rest with LessIgnoringCase. Nothing is kept between calls.
 */
#include "platform/app/file_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace pelmora::platform {

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = static_cast<unsigned char>(Lower(a[i]));
    const unsigned char cb = static_cast<unsigned char>(Lower(b[i]));
    // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // std::sort is not stable: without this tie-break "A.pth" and "a.pth" could come out in either
  // order.
  return a < b;
}

}  // namespace

bool MatchesFileMask(const std::string& name, const std::string& pattern) {
  // Iterative wildcard match with one back-tracking point: linear in practice, and no
  // recursion however many stars a mask has.
  size_t n = 0, p = 0;
  size_t starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      // The last star takes one more character and matching resumes after it: for "*.pth" and
      // "a.b.pth" it grows from "a" to "a.b" once 'p' meets 'b'.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

std::vector<std::string> List(const std::string& folder, const std::string& pattern,
                              bool filesOnly) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return names;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    // A failure midway keeps the names read so far.
    if (error) break;
    std::error_code typeError;
    // On an error this is false, so a dangling link is skipped without an exception.
    if (filesOnly && !it->is_regular_file(typeError)) continue;  // follows links
    std::string name = it->path().filename().string();
    if (MatchesFileMask(name, pattern)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  return names;
}

}  // namespace

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
  return List(folder, pattern, /*filesOnly=*/true);
}

std::vector<std::string> ListNames(const std::string& folder, const std::string& pattern) {
  return List(folder, pattern, /*filesOnly=*/false);
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace pelmora::platform
