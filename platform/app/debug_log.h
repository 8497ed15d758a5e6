// The small text log a platform layer keeps beside the executable (vexa.debug for the
// display, murio.debug for the sound). Each layer has its own DebugLog with its own line
// counter. A line reads "debug#00001 ... text" and ends in CR LF; the first line of a run
// replaces the file of an earlier run, later lines are appended, and the file is opened and
// closed for every line so it is complete even when the program ends right after.
#pragma once

#include <cstdint>
#include <string>

namespace pelmora::platform {

class DebugLog {
 public:
  // fileName: the bare file name; the folder is the executable's unless redirected.
  // haltOnError: a failed Check ends the program after its line.
  explicit DebugLog(std::string fileName, bool haltOnError = true);

  // Writes one line, to the file and, after "pelmora: ", to stderr. When the file cannot be
  // opened the line still reaches stderr (a log must never take the program down) and the
  // counter stays.
  void Write(const std::string& text);
  // 0 passes silently. Anything else writes text + "(Error Code(%X))" and, with
  // haltOnError, ends the program with exit code 0; otherwise returns the code.
  uint32_t Check(uint32_t code, const std::string& text);
  // Writes text and, with haltOnError, ends the program as a failed Check does.
  void Fatal(const std::string& text);

  // The file's full path.
  std::string Path() const;
  const std::string& FileName() const { return fileName_; }
  uint32_t LineCount() const { return lineCount_; }

  // Tests: write into folder instead of beside the executable ("" = back to the
  // executable's folder), and start counting afresh as a new run would.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  void Reset() { lineCount_ = 0; }

  // "debug#%.5d ... %s" without the line end.
  static std::string FormatLine(uint32_t number, const std::string& text);
  // "(Error Code(%x))" with the code in upper-case hexadecimal.
  static std::string ErrorCodeSuffix(uint32_t code);
  // The folder of the running executable, with a trailing '/'.
  static std::string ExecutableFolder();

 private:
  std::string fileName_;
  bool haltOnError_;
  std::string folder_;
  uint32_t lineCount_ = 0;
};

}  // namespace pelmora::platform
