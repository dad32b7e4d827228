// The listing of one mailbox, without any window: the main window's check
// and the check command list the same mails the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pop3_client.h"

// What one check of an account listed: by the UIDL id when every listed
// mail has one, else only how many.
struct TListedMail {
  bool ById = false;  // Ids holds the id of every listed mail
  std::set<std::string> Ids;
  int Count = 0;
};

// One listed mail as the list shows it: Shift_JIS display text, cut to what
// a cell shows.
struct TMailRow {
  std::string Subject;
  std::string From;
};

// No account lists more messages than this in one check.
inline constexpr std::int64_t kMaxListedPerAccount = 10000;

// Lists the mailbox of the client's open connection (inside its connect
// event): messages 1 to kMaxListedPerAccount, each whose decoded subject
// holds none of the NG words given to on_mail and counted in listed, as it
// comes, so that mails listed before a failure still count. Returns how many
// messages the mailbox held.
std::int64_t ListMailbox(TNMPOP3& client, const std::vector<std::string>& ng_words, TListedMail& listed,
                         const std::function<void(const TMailRow&)>& on_mail);
