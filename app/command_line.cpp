/*
 * Answers the options that need no window. AnswerInfoOptions prints the help or the version and
 * gives exit status 0. AsksForCheck says whether --check was given. A caller that asks
 * AnswerInfoOptions first lets --help and --version win over --check.
 */
#include "command_line.h"

#include <string_view>

namespace command_line {
namespace {

constexpr char kHelp[] =
    "Usage: tolvane [--check | --help | --version]\n"
    "\n"
    "Tolvane sits in the system tray, checks up to four POP3 mailboxes every ten\n"
    "minutes and lists the subject and sender of the waiting mail. It needs a\n"
    "desktop session (DISPLAY) to run.\n"
    "\n"
    "Settings: tolvane.ini and ngword.txt beside the executable when a tolvane.ini\n"
    "is there; otherwise in $XDG_CONFIG_HOME/tolvane/ (~/.config/tolvane/). Why a\n"
    "check failed goes to standard error and to tolvane.log in that folder.\n"
    "\n"
    "Options:\n"
    "  --check     check every account once, with no window or display: a line\n"
    "              per account (short name, server, security, mail count or\n"
    "              why it failed), then a line per listed mail (short name,\n"
    "              subject, sender; tab-separated), in UTF-8. Exit status 0\n"
    "              when mail is listed, 1 when none, 2 when an account failed.\n"
    "              It writes nothing, not even the log.\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n";

}  // namespace

std::optional<int> AnswerInfoOptions(int argc, char** argv, std::FILE* out) {
  // Every argument from argv[1] on is scanned, and unknown ones are ignored, not rejected. The
  // first informational option wins wherever it stands: "--version --help" prints only the
  // version.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, out);
      return 0;
    }
    if (arg == "--version") {
      // TOLVANE_VERSION must expand to a string literal, because it is joined to its neighbours at
      // compile time.
      std::fputs("tolvane " TOLVANE_VERSION "\n", out);
      return 0;
    }
  }
  return std::nullopt;
}

bool AsksForCheck(int argc, char** argv) {
  // Matching is exact, so "--check=1" or "-c" does not ask for a check.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--check") return true;
  return false;
}

}  // namespace command_line
