/*
 * Checks every configured account once without the window and prints the results: a line of the
 * form "[short name] server security: outcome" for each account that has a server, account and
 * password, followed by one tab-separated line per listed mail. It reads the same settings and NG
 * words as the window and shares its client setup, listing and reason texts. Text is converted
 * from Shift-JIS to UTF-8, and the exit code sums up the run.
 */
#include "check_command.h"

#include <QCoreApplication>

#include <optional>
#include <string>
#include <vector>

#include "account_settings.h"
#include "application.h"
#include "check_client.h"
#include "check_reason.h"
#include "event_log.h"
#include "ini_file.h"
#include "mail_listing.h"
#include "ngword_file.h"
#include "settings_folder.h"
#include "string_list.h"
#include "utf8_text.h"

namespace {

// The separator blank of a header value, and any blank at its end, mean
// nothing in a tab-separated line.
std::string Trimmed(const std::string& text) {
  // Only spaces are trimmed, not tabs; for example, " Re: x  " becomes "Re: x", and an all-blank
  // value becomes empty.
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return {};
  return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

struct TOutcome {
  std::string Line;  // "[short name] server security: outcome"
  std::vector<std::string> Mails;
  bool Failed = false;
};

TOutcome CheckOne(TNMPOP3& client, int row, const TAccountSettings& account, const std::string& ca_file,
                  const std::vector<std::string>& ng_words) {
  TOutcome outcome;
  const std::string short_name = SjisToUtf8(account.ShortName);
  TListedMail listed;
  std::int64_t waiting = 0;
  // The handler captures locals by reference, so it is cleared after the exchange; left set, it
  // would point at this call's finished stack frame.
  client.OnConnect = [&](TNMPOP3* sender) {
    waiting = ListMailbox(*sender, ng_words, listed, [&](const TMailRow& mail) {
      outcome.Mails.push_back(short_name + '\t' + Trimmed(SjisToUtf8(mail.Subject)) + '\t' +
                              Trimmed(SjisToUtf8(mail.From)));
    });
  };
  std::optional<EPop3Error> failure;
  try {
    PointClientAt(client, account, ca_file);
    client.Connect();
    client.Disconnect();
  } catch (const EPop3Error& e) {
    failure = e;
  } catch (const std::exception& e) {
    failure = EPop3Error(e.what());
  }
  client.OnConnect = nullptr;

  // Before a connection, a failure has used no security at all; a refusal
  // came over one, clear or not.
  const bool connected =
      !failure || client.Security() != TNMPOP3::TSecurity::None || failure->Fault() == TPop3Fault::ServerRefused;
  const std::string security = connected ? SecurityName(client.Security(), client.TlsProtocol()) : "-";
  std::string result;
  if (failure) {
    result = FailureReason(*failure, ReasonHost(account.Server), row);
    if (const std::string detail = FailureDetail(*failure); !detail.empty()) result += " (" + detail + ")";
    outcome.Failed = true;
  } else {
    result = std::to_string(listed.Count) + " 通";
    // When the mailbox held more than kMaxListedPerAccount messages, the line says the count came
    // from only the first ones.
    if (waiting > kMaxListedPerAccount)
      result +=
          " (全 " + std::to_string(waiting) + " 通のうち最初の " + std::to_string(kMaxListedPerAccount) + " 通から)";
  }
  // The password is removed from the whole line because the failure reason or detail may contain
  // it.
  outcome.Line = HidePassword("[" + short_name + "] " + SjisToUtf8(account.Server) + " " + security + ": " + result,
                              account.Password);
  return outcome;
}

}  // namespace

int RunCheckCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
  // The client waits in an event loop; no display is needed for it.
  QCoreApplication app(argc, argv);
  // Uses Locate, not the Prepare the window calls.
  const std::string folder = settings_folder::Locate(platform::Application().ExeDir());
  const TIniFile ini(folder + "tolvane.ini");
  TStringList ng_words;
  // A load error is printed but does not stop the check; the list then filters nothing.
  try {
    LoadNgWords(ng_words, folder + "ngword.txt");
  } catch (const std::exception& e) {
    // As in the window: the check goes on and filters nothing.
    std::fprintf(err, "tolvane: %s\n", SjisToUtf8(e.what()).c_str());
  }

  TNMPOP3 client;
  SetupCheckClient(client);
  const std::string ca_file = ReadCaFile(ini);
  const std::vector<TAccountSettings> accounts = ReadAccounts(ini);
  bool failed = false;
  std::size_t mails = 0;
  for (int row = 1; row <= kAccountRows; ++row) {
    const TAccountSettings& account = accounts[static_cast<std::size_t>(row - 1)];
    if (account.Server.empty() || account.Account.empty() || account.Password.empty()) continue;
    const TOutcome outcome = CheckOne(client, row, account, ca_file, ng_words.Strings());
    std::fprintf(out, "%s\n", outcome.Line.c_str());
    for (const std::string& mail : outcome.Mails) std::fprintf(out, "%s\n", mail.c_str());
    // Flushed after every account, so each result appears while later accounts are still being
    // checked.
    std::fflush(out);
    failed = failed || outcome.Failed;
    mails += outcome.Mails.size();
  }
  // A failure takes priority: one account with three mails plus one failed account still returns
  // kCheckAccountFailed.
  if (failed) return kCheckAccountFailed;
  return mails > 0 ? kCheckMailListed : kCheckNoMail;
}
