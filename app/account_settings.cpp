/*
 * Maps the account table to the settings file: row N lives in section "Account:N" with its four
 * cells, an optional CertSHA256 and an STLS pin, while CAFile sits under Option. The pin is
 * written only while it still names the row's current server cell.
 */
#include "account_settings.h"

namespace {
const char* const kOption = "Option";
const char* const kStls = "STLS";
}  // namespace

std::string AccountSection(int row) { return "Account:" + std::to_string(row); }

std::vector<TAccountSettings> ReadAccounts(const TIniFile& ini) {
  std::vector<TAccountSettings> rows;
  for (int row = 1; row <= kAccountRows; ++row) {
    const std::string section = AccountSection(row);
    rows.push_back({ini.ReadString(section, "ShortName", ""), ini.ReadString(section, "POPServer", ""),
                    ini.ReadString(section, "Account", ""), ini.ReadString(section, "Password", ""),
                    ReadCertSha256(ini, row), ini.ReadString(section, kStls, "")});
  }
  return rows;
}

std::string ReadCaFile(const TIniFile& ini) { return ini.ReadString(kOption, "CAFile", ""); }

std::string ReadCertSha256(const TIniFile& ini, int row) {
  return ini.ReadString(AccountSection(row), "CertSHA256", "");
}

// An empty pin never holds, so a row that never completed STLS is never required to use it.
bool StlsPinned(const std::string& pin, const std::string& server_cell) { return !pin.empty() && pin == server_cell; }

void WriteStlsPin(TIniFile& ini, int row, const std::string& pin, const std::string& server_cell) {
  const std::string section = AccountSection(row);
  if (StlsPinned(pin, server_cell)) {
    ini.WriteString(section, kStls, pin);
  } else if (!ini.ReadString(section, kStls, "").empty()) {
    ini.WriteString(section, kStls, "");
  }
}
