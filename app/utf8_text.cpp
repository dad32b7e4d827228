/*
 * Converts internal Shift_JIS text, and decoded server text, to UTF-8 for output.
 */
#include "utf8_text.h"

#include "mail_display.h"
#include "sjis_text.h"

std::string SjisToUtf8(const std::string& sjis) { return platform::SjisToQString(sjis).toUtf8().toStdString(); }

std::string ServerTextToUtf8(const std::string& raw) { return SjisToUtf8(DecodeForDisplay(raw)); }
