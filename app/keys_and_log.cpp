/*
 * Turns F2 and F3 into clicks on the two buttons and Esc into a close, and adds time-stamped lines
 * to Memo1.
 */
#include "app/form1.h"
#include "platform/runtime/date_time.h"

void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_F2) BitBtn1->Click();
  if (Key == VK_F3) BitBtn2->Click();
  if (Key == VK_ESCAPE) Close();
}

void TForm1::LogLine(const std::string& text) {
  Memo1->Lines.Add(FormatDateTime("dd/mm/yyyy hh:nn:ss", Now()) + " - " + text);
}
