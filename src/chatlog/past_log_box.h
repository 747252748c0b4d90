// The past-log window: a modeless window that searches every day's log
// file (past_log_search.h) on the BackgroundWork port and shows the lines
// found as they come, oldest first, in a grid of the log's columns.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/keys.h"
#include "chatlog/past_log_search.h"
#include "ports/ports.h"
#include "widgets/widgets.h"

namespace horone {

class TPastLogBox : public Form {
 public:
  explicit TPastLogBox(Platform& platform);
  // Stops a search that runs, and waits for it.
  ~TPastLogBox() override;

  Label Label1;
  Edit SearchText;
  ComboBox Fields;  // "ユーザ名と内容", "ユーザ名", "内容"
  Label Label2;
  Edit FromDate;
  Label Label3;
  Edit ToDate;
  CheckBox ShowIgnored;  // "無視した行も表示"
  Button SearchButton;
  Button StopButton;
  ProgressBar Progress;
  Label CountLabel;  // "N件 (M日中 K日)"
  StringGrid Results;
  Button SaveCsvButton;
  Button CloseButton;
  StatusBar StatusBar1;

  // The daily files' folder (UTF-8), asked at each start.
  std::function<std::string()> folder;
  // The lines to leave out unless ShowIgnored is ticked, asked at each start.
  std::function<PastLogHidden()> hidden;

  static constexpr const char* kFieldNames[] = {"ユーザ名と内容", "ユーザ名", "内容"};

  // 検索: starts a search of the field's text (a search that runs is
  // stopped first). Dates that are not "YYYY-MM-DD" are said in the status
  // line and nothing starts.
  void Start();
  // 中止, and the window's close: the search ends at once, the lines found
  // stay.
  void Stop();
  bool Running() const { return running_; }
  int ResultCount() const { return static_cast<int>(rows_.size()); }

  // A click on a column's header sorts the lines by it; a second click on
  // the same column turns the order round. Lines of the same text keep the
  // order they were found in.
  void SortBy(int col);
  // The current row (tab-separated cells), its user or its content to the
  // clipboard; nothing without a current line.
  enum class CopyWhat { Row, User, Content };
  void Copy(CopyWhat what);
  // Ctrl+C in the results copies the current row.
  void ResultsKeyDown(std::uint16_t& key, ShiftState shift);
  void SaveCsv();

 private:
  struct Row {
    std::array<std::string, 5> cells;
    std::uint64_t order = 0;  // as found
  };
  // What the worker hands back at once: lines, bytes, days done.
  struct Batch {
    std::vector<std::array<std::string, 5>> rows;
    std::uint64_t bytesRead = 0;
    int daysDone = 0;
    std::vector<std::string> unreadable;
    bool planned = false;
    int days = 0;
    std::uint64_t bytes = 0;
    bool finished = false;
  };
  class Collector;
  void Take(Batch& batch);
  void ShowCount();
  void ShowRows(std::size_t from);
  void Finish(const char* how);

  Platform& platform_;
  std::vector<Row> rows_;
  std::uint64_t found_ = 0;
  int sortCol_ = -1;  // -1: as found
  bool descending_ = false;
  bool running_ = false;
  int days_ = 0, daysDone_ = 0;
  std::uint64_t bytes_ = 0, bytesRead_ = 0;
  std::vector<std::string> unreadable_;
};

// "N件 (M日中 K日)".
std::string PastLogCountText(std::uint64_t lines, int days, int daysDone);

}  // namespace horone
