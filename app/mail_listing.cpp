#include "mail_listing.h"

#include <algorithm>

#include "mail_display.h"

namespace {

// No screen shows more of a cell; a hostile server's long headers would
// otherwise cost up to two folded values a row.
constexpr std::size_t kMaxCellBytes = 1024;

bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

// Cuts the display text to kMaxCellBytes without splitting a Shift_JIS
// character.
std::string FitCell(std::string text) {
  if (text.size() <= kMaxCellBytes) return text;
  std::size_t end = 0;
  while (end < kMaxCellBytes) {
    const std::size_t step = IsSjisLead(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + step > kMaxCellBytes) break;
    end += step;
  }
  text.resize(end);
  return text;
}

}  // namespace

std::int64_t ListMailbox(TNMPOP3& client, const std::vector<std::string>& ng_words, TListedMail& listed,
                         const std::function<void(const TMailRow&)>& on_mail) {
  const std::int64_t waiting = client.MessageCount();
  const std::int64_t count = std::min(waiting, kMaxListedPerAccount);
  // The listing asks for the ids, then message after message; the client
  // sends the commands ahead when the server allows it.
  const bool by_id = client.HasCapability("UIDL");
  client.BeginListing(count, by_id);
  if (by_id) client.GetUniqueIds();
  listed.ById = by_id;
  for (std::int64_t i = 1; i <= count; ++i) {
    client.GetSummary(i);
    const TPop3Summary summary = client.Summary();
    const std::string subject = DecodeForDisplay(summary.Subject);
    // An excluded mail gets no row; the account's later mails are still
    // listed.
    if (HasNgWord(subject, ng_words)) continue;
    on_mail({FitCell(subject), FitCell(DecodeForDisplay(summary.From))});
    ++listed.Count;
    if (listed.ById) {
      std::string id = client.UniqueId(i);
      // A mail without a usable id: this check goes by the count.
      if (id.empty()) {
        listed.ById = false;
        listed.Ids.clear();
      } else {
        listed.Ids.insert(std::move(id));
      }
    }
  }
  return waiting;
}
