/*
 * Gives checked access to the lines and converts the list to and from one text.
 */
#include "platform/runtime/string_list.h"

#include "platform/runtime/exceptions.h"

const std::string& TStringList::operator[](int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

std::string TStringList::Text() const {
  std::string text;
  for (const auto& item : items_) {
    text += item;
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  // The old lines go before the text is read, so it must not be a view into one of them.
  items_.clear();
  ++changes_;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    items_.emplace_back(text.substr(start, i - start));
    // CR LF ends one line, not two: "a\r\n\r\nb" gives "a", "" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) items_.emplace_back(text.substr(start));
}
