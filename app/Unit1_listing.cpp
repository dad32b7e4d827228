// The mailbox listing: runs inside the client's connect call, once per login,
// and fills the notification list.
#include "Unit1.h"
#include "Unit2.h"

void TForm1::NMPOP31Connect(TNMPOP3* Sender) {
  const std::vector<std::string> no_words;
  const std::int64_t waiting =
      ListMailbox(*Sender, FNgWords ? FNgWords->Strings() : no_words, FListing, [this](const TMailRow& mail) {
        const int r = Form_POPMES->MailCount;
        Form_POPMES->MailCount = r + 1;
        platform::TStringGrid* list = Form_POPMES->StringGrid1;
        list->SetRowCount(r + 1);
        list->SetCells(0, r, FCurrentShortName);
        list->SetCells(1, r, mail.Subject);
        list->SetCells(2, r, mail.From);
      });
  FWaiting = waiting;
  if (waiting > kMaxListedPerAccount)
    FListingNote =
        "listed the first " + std::to_string(kMaxListedPerAccount) + " of " + std::to_string(waiting) + " messages";
  FListingDone = true;
}
