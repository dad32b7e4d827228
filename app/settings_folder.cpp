/*
 * Picks the settings folder and, on a first start, creates it and seeds it with the sample NG-word
 * list. Locate only inspects. Prepare makes the same choice and may also create the user folder
 * with Create and copy the sample into it. Every folder returned ends in "/" so file names can be
 * appended directly.
 */
#include "settings_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace settings_folder {
namespace {

namespace fs = std::filesystem;

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string HomeFolder() {
  // An empty HOME counts as unset. The password database comes next, and "/" is the last resort.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

bool IsEmptyOrMissing(const std::string& folder) {
  std::error_code ec;
  // A missing folder counts as empty only when the existence check itself did not fail. An
  // existing path that is not a directory is never empty.
  if (!fs::exists(folder, ec)) return !ec;
  return fs::is_directory(folder, ec) && fs::is_empty(folder, ec) && !ec;
}

// A tolvane.ini beside the executable, even a dangling link to one.
bool IsPortable(const std::string& exe_dir) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(WithSlash(exe_dir) + "tolvane.ini", ec));
}

}  // namespace

std::string UserFolder() {
  // Relative values are invalid by the XDG rules and are ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // With XDG_CONFIG_HOME=/data/conf the folder is /data/conf/tolvane/. Without an absolute value
  // and with HOME=/home/u, it is /home/u/.config/tolvane/.
  const std::string base = config && config[0] == '/' ? config : WithSlash(HomeFolder()) + ".config";
  return WithSlash(base) + "tolvane/";
}

bool Create(const std::string& folder) {
  std::string path;
  for (std::size_t pos = 0; pos != std::string::npos;) {
    // For "/a/b/", the loop makes "/a" and then "/a/b" and skips the final prefix, which ends in
    // '/'. A prefix that already exists (EEXIST) is passed over.
    const std::size_t next = folder.find('/', pos + 1);
    path = folder.substr(0, next);
    pos = next;
    if (path.empty() || path.back() == '/') continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  // EEXIST also arises for a plain file of that name, so the final stat confirms a directory is
  // really there.
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SampleNgWords(const std::string& exe_dir) { return WithSlash(exe_dir) + "../share/tolvane/ngword.txt"; }

std::string Locate(const std::string& exe_dir) { return IsPortable(exe_dir) ? WithSlash(exe_dir) : UserFolder(); }

std::string Prepare(const std::string& exe_dir) {
  // A portable set-up is returned as it is: nothing is created or copied.
  if (IsPortable(exe_dir)) return WithSlash(exe_dir);

  std::error_code ec;
  const std::string folder = UserFolder();
  const std::string sample = SampleNgWords(exe_dir);
  // Only a first start gets the sample: a user who deleted the list later
  // meant it.
  if (IsEmptyOrMissing(folder) && fs::is_regular_file(sample, ec) && Create(folder))
    fs::copy_file(sample, folder + "ngword.txt", ec);
  return folder;
}

}  // namespace settings_folder
