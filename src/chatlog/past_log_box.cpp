#include "chatlog/past_log_box.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "chatlog/csv_export.h"
#include "layout/main_window.h"

namespace horone {

namespace {

// The worker hands its lines over in batches of this many, or at the end
// of a day's file, or after this many bytes read without a line.
constexpr std::size_t kBatchRows = 512;
constexpr std::uint64_t kBatchBytes = 4u << 20;

}  // namespace

std::string PastLogCountText(std::uint64_t lines, int days, int daysDone) {
  return std::to_string(lines) + "件 (" + std::to_string(days) + "日中 " + std::to_string(daysDone) + "日)";
}

// The search's report on the worker thread: it gathers a batch and posts
// it to the window.
class TPastLogBox::Collector : public PastLogReport {
 public:
  Collector(BackgroundWork::Job& job, TPastLogBox& box) : job_(job), box_(box) {}
  void Planned(int days, std::uint64_t bytes) override {
    batch_.planned = true;
    batch_.days = days;
    batch_.bytes = bytes;
    Post();
  }
  void Found(const PastLogDay&, const PastLogLine& line) override {
    std::array<std::string, 5> cells;
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = std::string(line.cells[c]);
    batch_.rows.push_back(std::move(cells));
    if (batch_.rows.size() >= kBatchRows) Post();
  }
  void Read(std::uint64_t bytes) override {
    batch_.bytesRead += bytes;
    unposted_ += bytes;
    if (unposted_ >= kBatchBytes) Post();
  }
  void DayDone(const PastLogDay&) override {
    ++batch_.daysDone;
    Post();
  }
  void Unreadable(const PastLogDay& day) override { batch_.unreadable.push_back(day.name); }
  void Finish() {
    batch_.finished = !job_.Stopping();
    Post();
  }

 private:
  void Post() {
    auto batch = std::make_shared<Batch>(std::move(batch_));
    batch_ = Batch{};
    unposted_ = 0;
    TPastLogBox* box = &box_;
    job_.Post([box, batch] { box->Take(*batch); });
  }
  BackgroundWork::Job& job_;
  TPastLogBox& box_;
  Batch batch_;
  std::uint64_t unposted_ = 0;
};

TPastLogBox::TPastLogBox(Platform& platform)
    : Form("PastLogBox", "過去ログ検索", 640, 420),
      Label1("Label1", this, {8, 12, 0, 0}, "検索する文字列:"),
      SearchText("SearchText", this, {104, 8, 256, 20}, 0),
      Fields("Fields", this, {368, 8, 132, 20}, 1),
      Label2("Label2", this, {8, 40, 0, 0}, "期間 (YYYY-MM-DD):"),
      FromDate("FromDate", this, {128, 36, 88, 20}, 2),
      Label3("Label3", this, {222, 40, 0, 0}, "～"),
      ToDate("ToDate", this, {242, 36, 88, 20}, 3),
      ShowIgnored("ShowIgnored", this, {344, 38, 150, 17}, 4, "無視した行も表示"),
      SearchButton("SearchButton", this, {512, 6, 56, 23}, 5, "検索"),
      StopButton("StopButton", this, {576, 6, 56, 23}, 6, "中止"),
      Progress("Progress", this, {8, 66, 360, 16}, 7),
      CountLabel("CountLabel", this, {376, 68, 256, 14}, PastLogCountText(0, 0, 0)),
      Results("Results", this, {8, 90, 624, 266}, 8),
      SaveCsvButton("SaveCsvButton", this, {8, 364, 104, 23}, 9, "CSVで保存..."),
      CloseButton("CloseButton", this, {576, 364, 56, 23}, 10, "閉じる"),
      StatusBar1("StatusBar1", this, {0, 397, 640, 19}, {640}),
      platform_(platform) {
  SetFrame(0, 0);  // the box's size is its client area; the view adds the frame
  StatusBar1.SetAlign(Align::Bottom);
  Fields.SetDropDownList(true);
  Fields.SetItems({kFieldNames[0], kFieldNames[1], kFieldNames[2]});
  Fields.SetText(kFieldNames[0]);
  SearchButton.SetDefault(true);
  StopButton.SetEnabled(false);
  static_assert(std::size(log_column::kHeaders) == StringGrid::kColumns);
  for (int c = 0; c < StringGrid::kColumns; ++c) Results.SetCell(c, 0, log_column::kHeaders[c]);
  Results.SetRowCount(2);  // the header and the empty row below the last line, as in the log
  Results.SetColFitText(log_column::kDate, "0000/00/00");
  Results.SetColFitText(log_column::kTime, "00:00:00");
  const int widths[] = {72, 84, 68, 100, 276};
  for (int c = 0; c < StringGrid::kColumns; ++c) Results.SetColWidth(c, widths[c]);
  SearchButton.onClick = [this] { Start(); };
  StopButton.onClick = [this] {
    Stop();
    Finish("中止しました");
  };
  SaveCsvButton.onClick = [this] { SaveCsv(); };
  CloseButton.onClick = [this] { Close(); };
  onClose = [this] {
    if (running_) {
      Stop();
      Finish("中止しました");
    }
  };
  Results.onHeaderClick = [this](int col) { SortBy(col); };
  Results.onKeyDown = [this](std::uint16_t& key, ShiftState s) { ResultsKeyDown(key, s); };
  SearchText.onKeyUp = [this](std::uint16_t& key, ShiftState s) {
    if (key == kKeyReturn && !s.ctrl) Start();
  };
}

TPastLogBox::~TPastLogBox() {
  if (running_) platform_.work.Stop();
}

void TPastLogBox::Start() {
  const std::string text = SearchText.Text();
  if (text.empty()) {
    StatusBar1.SetPanelText(0, "検索する文字列を入力してください");
    return;
  }
  for (const Edit* date : {&FromDate, &ToDate}) {
    if (!date->Text().empty() && !IsIsoDateText(date->Text())) {
      StatusBar1.SetPanelText(0, Format1("日付 %s は YYYY-MM-DD で入力してください", date->Text()));
      return;
    }
  }
  Stop();
  PastLogQuery query;
  query.text = text;
  const std::string& fields = Fields.CurrentText();
  query.fields = fields == kFieldNames[1]   ? PastLogFields::User
                 : fields == kFieldNames[2] ? PastLogFields::Content
                                            : PastLogFields::UserAndContent;
  query.from = FromDate.Text();
  query.to = ToDate.Text();
  if (!ShowIgnored.Checked() && hidden) query.hidden = hidden();
  const std::string where = folder ? folder() : std::string();

  rows_.clear();
  found_ = 0;
  sortCol_ = -1;
  descending_ = false;
  days_ = daysDone_ = 0;
  bytes_ = bytesRead_ = 0;
  unreadable_.clear();
  Results.SetRowCount(2);
  for (int c = 0; c < StringGrid::kColumns; ++c) Results.SetCell(c, 1, "");
  Progress.SetPosition(0);
  ShowCount();
  StatusBar1.SetPanelText(0, "検索中...");
  StopButton.SetEnabled(true);
  running_ = true;
  ProgramFiles& files = platform_.files;
  platform_.work.Run([this, &files, query = std::move(query), where](BackgroundWork::Job& job) {
    Collector collector(job, *this);
    SearchPastLogs(files, where, query, collector, [&job] { return job.Stopping(); });
    collector.Finish();
  });
}

void TPastLogBox::Stop() {
  if (!running_) return;
  platform_.work.Stop();
  running_ = false;
}

void TPastLogBox::Finish(const char* how) {
  running_ = false;
  StopButton.SetEnabled(false);
  std::string status = how;
  for (const std::string& name : unreadable_) status += Format1("　ファイル %s を読めません", name);
  StatusBar1.SetPanelText(0, status);
}

void TPastLogBox::Take(Batch& batch) {
  if (batch.planned) {
    days_ = batch.days;
    bytes_ = batch.bytes;
  }
  bytesRead_ += batch.bytesRead;
  daysDone_ += batch.daysDone;
  const std::size_t from = rows_.size();
  for (auto& cells : batch.rows) rows_.push_back({std::move(cells), found_++});
  if (!batch.unreadable.empty()) {
    unreadable_.insert(unreadable_.end(), batch.unreadable.begin(), batch.unreadable.end());
    std::string status = "検索中...";
    for (const std::string& name : unreadable_) status += Format1("　ファイル %s を読めません", name);
    StatusBar1.SetPanelText(0, status);
  }
  if (rows_.size() != from) {
    if (sortCol_ >= 0) {
      SortBy(sortCol_ | 0x100);  // the new lines in their places, the order kept
    } else {
      ShowRows(from);
    }
  }
  if (batch.finished) {
    bytesRead_ = std::max(bytesRead_, bytes_);
    Progress.SetPosition(ProgressBar::kRange);
  } else if (bytes_ > 0) {
    Progress.SetPosition(static_cast<int>(std::min<std::uint64_t>(bytesRead_, bytes_) * ProgressBar::kRange / bytes_));
  }
  ShowCount();
  if (batch.finished) Finish(rows_.empty() ? "見つかりません" : "検索しました");
}

void TPastLogBox::ShowCount() { CountLabel.SetCaption(PastLogCountText(rows_.size(), days_, daysDone_)); }

void TPastLogBox::ShowRows(std::size_t from) {
  const int last = static_cast<int>(rows_.size()) + 1;  // the empty row
  Results.SetRows(last + 1, static_cast<int>(from) + 1, [this, last](int row) {
    std::array<std::string_view, StringGrid::kColumns> cells{};
    if (row == last) return cells;
    const auto& r = rows_[static_cast<std::size_t>(row - 1)].cells;
    for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = r[c];
    return cells;
  });
}

void TPastLogBox::SortBy(int col) {
  const bool keep = (col & 0x100) != 0;  // sort again, the same way
  col &= 0xFF;
  if (col < 0 || col >= StringGrid::kColumns) return;
  if (!keep) {
    descending_ = col == sortCol_ ? !descending_ : false;
    sortCol_ = col;
  }
  const auto c = static_cast<std::size_t>(col);
  const bool down = descending_;
  std::stable_sort(rows_.begin(), rows_.end(), [c, down](const Row& a, const Row& b) {
    const int by = a.cells[c].compare(b.cells[c]);
    if (by != 0) return down ? by > 0 : by < 0;
    return a.order < b.order;
  });
  ShowRows(0);
}

void TPastLogBox::Copy(CopyWhat what) {
  const int row = Results.Row();
  if (row < 1 || row > static_cast<int>(rows_.size())) return;
  const auto& cells = rows_[static_cast<std::size_t>(row - 1)].cells;
  std::string text;
  switch (what) {
    case CopyWhat::Row:
      for (std::size_t c = 0; c < cells.size(); ++c) text += (c ? "\t" : "") + cells[c];
      break;
    case CopyWhat::User:
      text = cells[log_column::kUser];
      break;
    case CopyWhat::Content:
      text = cells[log_column::kContent];
      break;
  }
  platform_.clipboard.SetText(text);
}

void TPastLogBox::ResultsKeyDown(std::uint16_t& key, ShiftState shift) {
  if (shift.ctrl && !shift.alt && !shift.shift && key == kKeyC) {
    Copy(CopyWhat::Row);
    key = 0;
  }
}

void TPastLogBox::SaveCsv() { SaveGridAsCsv(platform_, Results); }

}  // namespace horone
