// The account table and the settings file.
#include "Unit1.h"

#include <QAction>

#include "account_settings.h"
#include "application.h"
#include "ini_file.h"
#include "settings_folder.h"
#include "texts.h"

namespace {

constexpr platform::TColor kFixedColor = 14662655;
constexpr platform::TColor kMaskColor = 128;

// Same section name that account_settings.cpp uses for CAFile.
const char* const kOption = "Option";
// Indexed by grid column in SaveSettings, so the order must match the columns: 0 short name, 1
// server, 2 account, 3 password.
const char* const kAccountKeys[] = {"ShortName", "POPServer", "Account", "Password"};

}  // namespace

// FSettingsDir is joined without adding a separator, so it must end with one itself.
std::string TForm1::SettingsPath() const { return FSettingsDir + "tolvane.ini"; }

void TForm1::CreateAccountTable() {
  StringGrid1->SetColCount(4);
  StringGrid1->SetFixedCols(0);
  StringGrid1->SetFixedRows(1);
  StringGrid1->SetFixedColor(kFixedColor);
  StringGrid1->SetDefaultColWidth(80);
  StringGrid1->SetDefaultRowHeight(16);
  StringGrid1->SetFlat(true);
  StringGrid1->SetOptions(platform::goFixedVertLine | platform::goFixedHorzLine | platform::goVertLine |
                          platform::goHorzLine | platform::goColSizing | platform::goEditing | platform::goTabs);
  StringGrid1->OnDrawCell = [this](platform::TStringGrid* sender, int col, int row, platform::TRect rect,
                                   platform::TGridDrawState state) {
    StringGrid1DrawCell(sender, col, row, rect, state);
  };
  // Columns 2 and 3 keep the default 80, so the widths add up to 32 + 123 + 80 + 80 = 315 inside
  // the 320-pixel grid.
  StringGrid1->SetColWidths(0, 32);
  StringGrid1->SetColWidths(1, 123);
  StringGrid1->SetCells(0, 0, texts::kHeaderShortName);
  StringGrid1->SetCells(1, 0, texts::kHeaderServer);
  StringGrid1->SetCells(2, 0, texts::kHeaderAccount);
  StringGrid1->SetCells(3, 0, texts::kHeaderPassword);
  // The current cell starts at row 1, column 0: the first account's short name, just below the
  // header.
  StringGrid1->SetCol(0);
  StringGrid1->SetRow(1);
  // The grid opens with the current cell in edit mode.
  StringGrid1->SetOptions(StringGrid1->Options() | platform::goAlwaysShowEditor);
  StringGrid1->SetEditorMode(true);
}

// Only column 3 below the header is painted here; for every other cell the handler returns at
// once.
void TForm1::StringGrid1DrawCell(platform::TStringGrid* Sender, int ACol, int ARow, platform::TRect Rect,
                                 platform::TGridDrawState) {
  if (ACol != 3 || ARow == 0) return;
  // The password is never shown: four asterisks whatever its length.
  platform::TCanvas* canvas = Sender->Canvas();
  // The rectangle is cleared first so the stored text cannot show beside the mask.
  canvas->FillRect(Rect);
  canvas->Font().SetColor(kMaskColor);
  canvas->TextOut(Rect.Left + 3, Rect.Top + 3, texts::kPasswordMask);
}

// Section Option holds Stop, Icon and SndFile; the four account rows come from ReadAccounts.
void TForm1::LoadSettings() {
  const TIniFile ini(SettingsPath());
  N_Stop->setChecked(ini.ReadBool(kOption, "Stop", false));
  N_Icon->setChecked(ini.ReadBool(kOption, "Icon", false));
  FSoundFile = ini.ReadString(kOption, "SndFile", "");
  const std::vector<TAccountSettings> accounts = ReadAccounts(ini);
  // ReadAccounts always returns kAccountRows entries, so the loop is bounded by both limits; row
  // 4, for example, reads accounts[3].
  for (int row = 1; row < StringGrid1->RowCount() && row <= kAccountRows; ++row) {
    const TAccountSettings& a = accounts[static_cast<std::size_t>(row - 1)];
    StringGrid1->SetCells(0, row, a.ShortName);
    StringGrid1->SetCells(1, row, a.Server);
    StringGrid1->SetCells(2, row, a.Account);
    StringGrid1->SetCells(3, row, a.Password);
    // Pins are kept beside the grid, not in it, so no window shows them.
    FStlsPins[row] = a.StlsPin;
  }
}

void TForm1::SaveSettings() {
  // The user's folder may not exist yet; if it cannot be made, the write
  // below says so.
  settings_folder::Create(FSettingsDir);
  TIniFile ini(SettingsPath());
  ini.WriteBool(kOption, "Stop", N_Stop->isChecked());
  ini.WriteBool(kOption, "Icon", N_Icon->isChecked());
  ini.WriteString(kOption, "SndFile", FSoundFile);
  // CAFile and CertSHA256 are the user's: the file keeps them as it keeps
  // every key the program does not write.
  for (int row = 1; row < StringGrid1->RowCount(); ++row) {
    for (int col = 0; col < 4; ++col)
      ini.WriteString(AccountSection(row), kAccountKeys[col], StringGrid1->Cells(col, row));
    // When a pinned row's server cell has been edited, the pin no longer matches; WriteStlsPin
    // then blanks the STLS key rather than keeping the old server.
    WriteStlsPin(ini, row, FStlsPins[row], StringGrid1->Cells(1, row));
  }
}
