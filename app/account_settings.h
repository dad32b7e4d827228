// The accounts as the settings file holds them: the four cells of each row
// of the account table, and what only the file holds (no window shows it;
// users edit the file): extra trust anchors, a trusted certificate, and the
// downgrade guard of an account that has used STLS.
#pragma once

#include <string>
#include <vector>

#include "ini_file.h"

struct TAccountSettings {
  std::string ShortName, Server, Account, Password;  // the table's cells
  std::string CertSHA256;                            // the one certificate trusted for it, if any
  // The server cell this account completed STLS on; from then on it requires
  // STLS there. Editing the cell drops it.
  std::string StlsPin;
};

inline constexpr int kAccountRows = 4;

// "Account:" + row, the file's section of table row `row` (1 to 4).
std::string AccountSection(int row);

// Rows 1 to kAccountRows, in order; a missing file gives empty rows.
std::vector<TAccountSettings> ReadAccounts(const TIniFile& ini);

// [Option] CAFile: a PEM file of trust anchors beside the system's.
std::string ReadCaFile(const TIniFile& ini);
std::string ReadCertSha256(const TIniFile& ini, int row);

// Whether the pin holds for the server cell: it was made for this very cell.
bool StlsPinned(const std::string& pin, const std::string& server_cell);

// Keeps the pin of row while it holds for the cell, and drops one that no
// longer does; a row that never had a pin gets no key.
void WriteStlsPin(TIniFile& ini, int row, const std::string& pin, const std::string& server_cell);
