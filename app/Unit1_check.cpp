// The check cycle: one pass over the account table, the outcome in the
// caption, the tray and the notification window, and the error watch.
#include "Unit1.h"

#include <QAction>

#include <algorithm>
#include <optional>

#include "Unit2.h"
#include "check_client.h"
#include "check_reason.h"
#include "ini_file.h"
#include "settings_folder.h"
#include "sound.h"
#include "texts.h"

namespace {

// Counts the calls into the client in progress, so that the close knows
// whether a cycle is still waiting inside it.
class ClientScope {
 public:
  explicit ClientScope(int& depth) : depth_(depth) { ++depth_; }
  ~ClientScope() { --depth_; }
  ClientScope(const ClientScope&) = delete;
  ClientScope& operator=(const ClientScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

void TForm1::CheckAllAccounts() {
  if (FAuthFailed) return;
  // An older cycle still waits inside the client (a start let through after
  // a server error): it finishes its exchange undisturbed, and no second
  // cycle runs on the same client.
  if (FClientDepth > 0) return;
  if (FServerError) {
    FChecking = false;
    FServerError = false;
  }
  if (FChecking) return;

  FChecking = true;
  FNewMail = false;
  Form_POPMES->MailCount = 0;
  SetCaption(texts::kConnecting);
  UpdateTray(Image4, texts::kConnecting);

  // The trust settings are read afresh each cycle: users add them to the
  // file by hand, often while the program runs, after a failure told them to.
  const TIniFile ini(SettingsPath());
  const std::string ca_file = ReadCaFile(ini);
  for (int row = 1; row < StringGrid1->RowCount(); ++row) {
    TAccountSettings account{StringGrid1->Cells(0, row), StringGrid1->Cells(1, row), StringGrid1->Cells(2, row),
                             StringGrid1->Cells(3, row), ReadCertSha256(ini, row),   FStlsPins[row]};
    if (account.Server.empty() || account.Account.empty() || account.Password.empty()) continue;
    if (FClosing) return;
    SetCaption("Connecting to [" + account.ShortName + "]" + account.Server + ".");
    FCurrentShortName = account.ShortName;
    CheckAccount(row, account, ca_file);
  }

  SetCaption(texts::kFinished);
  FChecking = false;

  const int n = Form_POPMES->MailCount;
  const std::string text =
      n == 0 ? std::string(texts::kNoMailText) : texts::kMailTextHead + std::to_string(n) + texts::kMailTextTail;
  Form_POPMES->SetCaption(text);
  UpdateTray(n == 0 ? Image2 : Image3, text);

  if (FNewMail) {
    LastMailCount = std::max(LastMailCount, static_cast<std::int32_t>(n));
    Form_POPMES->ShowNotification();
    if (FSoundFile.empty()) {
      platform::MessageBeep(platform::MB_ICONASTERISK);
    } else {
      platform::sndPlaySoundA(FSoundFile, platform::SND_ASYNC);
    }
  }
}

void TForm1::CheckAccount(int row, const TAccountSettings& account, const std::string& ca_file) {
  const std::string key = account.Server + '\n' + account.Account;
  // The log follows each row: two rows of one mailbox are two log lines.
  const std::string row_key = std::to_string(row) + '\n' + key;
  const std::string host = ReasonHost(account.Server);
  FListingNote.clear();
  FListing = {};
  FListingDone = false;
  std::optional<EPop3Error> failure;
  try {
    if (!NMPOP31) throw EPop3Error("the POP3 client has been released", TPop3Fault::Aborted);
    ClientScope scope(FClientDepth);
    PointClientAt(*NMPOP31, account, ca_file);
    // A failing connect closes its connection itself, also after an error
    // of the listing, so the next account starts clean.
    NMPOP31->Connect();
    NMPOP31->Disconnect();
  } catch (const EPop3Error& e) {
    failure = e;
  } catch (const std::exception& e) {
    failure = EPop3Error(e.what());
  } catch (...) {
    failure = EPop3Error("unknown error");
  }
  // Also a failed check may have completed STLS (a refused login after it).
  if (NMPOP31 && NMPOP31->Security() == TNMPOP3::TSecurity::Stls) PinStls(row, account.Server);
  if (failure) {
    SetCaption(texts::kServerError);
    // A check cut short by the close is the user's doing, not the account's.
    if (!FClosing) Log(account, FailureReason(*failure, host, row), FailureDetail(*failure));
    FReached.erase(row_key);
  } else if (FReached.insert(row_key).second && NMPOP31) {
    Log(account, ReachedNote(host, SecurityName(NMPOP31->Security(), NMPOP31->TlsProtocol())));
  }
  if (!FListingNote.empty()) Log(account, CappedNote(host, kMaxListedPerAccount, FWaiting), FListingNote);
  // A check that failed before its listing ended leaves what the account
  // had seen as it was: a server back from an outage announces only mail
  // that is new to it.
  if (FListingDone) RememberListing(key);
  // The close let go of the client while this account was being polled.
  if (FReleasePending && FClientDepth == 0) ReleaseClient();
}

void TForm1::PinStls(int row, const std::string& server) {
  std::string& pin = FStlsPins[row];
  if (pin == server) return;
  pin = server;
  // At once, not only at the close: a crash must not lose the guard, and a
  // stripped STLS on the next start would then pass unnoticed. If the write
  // fails, the close's save tries again and says so.
  try {
    settings_folder::Create(FSettingsDir);
    TIniFile ini(SettingsPath());
    WriteStlsPin(ini, row, pin, server);
  } catch (const std::exception&) {
  }
}

void TForm1::Log(const TAccountSettings& account, const std::string& reason, const std::string& detail) {
  if (!FLog) return;
  // The user's folder may not exist until the first save.
  settings_folder::Create(FSettingsDir);
  FLog->Write(account.ShortName, account.Server, reason, detail, account.Password);
}

void TForm1::RememberListing(const std::string& key) {
  const auto last = FSeen.find(key);
  bool fresh = false;
  if (last == FSeen.end()) {
    // The account's first check since the start: whatever it lists.
    fresh = FListing.Count > 0;
  } else if (FListing.ById && last->second.ById) {
    fresh = std::any_of(FListing.Ids.begin(), FListing.Ids.end(),
                        [&](const std::string& id) { return last->second.Ids.count(id) == 0; });
  } else {
    fresh = FListing.Count > last->second.Count;
  }
  FNewMail = FNewMail || fresh;
  FSeen[key] = std::move(FListing);
  FListing = {};
}

void TForm1::Timer1Timer(platform::TTimer*) {
  Timer1->SetInterval(600000);
  if (!N_Stop->isChecked()) CheckAllAccounts();
}

void TForm1::N_StopClick() {
  N_Stop->setChecked(!N_Stop->isChecked());
  if (!N_Stop->isChecked()) Timer1->SetInterval(500);
}

void TForm1::NMPOP31Status(TNMPOP3*, const std::string& Status) {
  if (Status.find("ERR") == std::string::npos) return;
  SetCaption(Status);
  FServerError = true;
  if (NMPOP31) NMPOP31->Abort();
  if (Status.find("authorization") != std::string::npos) FAuthFailed = true;
}

void TForm1::UpdateTray(const QIcon& icon, const std::string& tip) {
  TrayIconData.hIcon = icon;
  platform::SetTip(TrayIconData, tip);
  platform::Shell_NotifyIconA(platform::NIM_MODIFY, &TrayIconData);
}
