// The message history: the texts sent, offered again in the input combo
// box, sorted under the locale's collation and without two that compare
// equal; stored in "msglist.txt". Only the Exit command writes the file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lists/list_file.h"
#include "ports/ports.h"
#include "widgets/controls.h"

namespace horone {

class SentMessages {
 public:
  // `history`: the form's MessageHistory, the entries while the run lasts.
  SentMessages(Platform& platform, ComboBox& input, std::unique_ptr<StringList>& history)
      : file_(platform, "msglist.txt"), locale_(platform.locale), input_(input), history_(history) {}

  // Reads the file into the history and the combo box's items.
  void Load();
  // A text sent: added when no entry equals it.
  void Record(const std::string& text);
  // The entry equal to `text` removed, if there is one.
  void Remove(const std::string& text);
  // Writes the history into the file and ends it. A file that could not be
  // read at start is kept, and the history, if it has entries, goes beside
  // it ("msglist.txt.new"): returned then.
  std::optional<SetAside> Save();

 private:
  int FindEqual(const std::string& text) const;
  void SortAndShow();
  ListFile file_;
  Locale& locale_;
  ComboBox& input_;
  std::unique_ptr<StringList>& history_;
  bool loaded_ = false;
};

}  // namespace horone
