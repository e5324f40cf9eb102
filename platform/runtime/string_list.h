#pragma once
#include <string>
#include <string_view>
#include <vector>

// An ordered list of byte strings, as the runtime's string list keeps them.
class TStringList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  void Add(std::string s) {
    items_.push_back(std::move(s));
    ++changes_;
  }
  void Clear() {
    items_.clear();
    ++changes_;
  }
  // Counts the changes, so that users can tell cheaply whether the list changed.
  unsigned Changes() const { return changes_; }
  // Raises EStringListError "List index out of bounds (%d)".
  const std::string& operator[](int index) const;

  // The lines joined, each followed by CR LF.
  std::string Text() const;
  // Splits at CR LF, lone CR or lone LF; a line end at the very end adds no line.
  void SetText(std::string_view text);

  std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::string>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<std::string> items_;
  unsigned changes_ = 0;
};
