// The POP3 client as every check uses it, in the window and on the command
// line alike.
#pragma once

#include <string>

#include "account_settings.h"
#include "pop3_client.h"

// The fixed settings: port 110 unless the cell says otherwise, 10 s to
// connect, every reply line reported, nothing ever deleted.
void SetupCheckClient(TNMPOP3& client);

// Points the client at the account for its next Connect: the cells, the
// trust anchors of ca_file, its trusted certificate and, while its pin holds,
// STLS required.
void PointClientAt(TNMPOP3& client, const TAccountSettings& account, const std::string& ca_file);
