#include "fakes.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "base/error.h"
#include "base/text.h"
#include "chatlog/intake.h"
#include "game/chat_sender.h"
#include "game/countdown.h"

namespace horone::testing {

void FakeTimers::Advance(long long ms) {
  const long long end = now + ms;
  for (;;) {
    auto next = running.end();
    for (auto it = running.begin(); it != running.end(); ++it) {
      if (it->second.due <= end && (next == running.end() || it->second.due < next->second.due)) next = it;
    }
    if (next == running.end()) break;
    now = next->second.due;
    next->second.due += next->second.interval;
    const std::function<void()> run = next->second.run;  // a run may start or stop timers
    run();
  }
  now = end;
}

WindowHandle FakeDesktop::Add(std::string className, std::string title, WindowHandle parent) {
  const WindowHandle h = next_++;
  windows[h] = FakeWindow{std::move(className), std::move(title), parent, {}, -1, {}};
  return h;
}

void FakeDesktop::Remove(WindowHandle w) {
  for (auto it = windows.begin(); it != windows.end();) {
    it = it->second.parent == w ? windows.erase(it) : std::next(it);
  }
  windows.erase(w);
}

WindowHandle FakeDesktop::FindTopLevel(std::string_view className, std::optional<std::string_view> title) {
  return FindChild(0, className, title);
}

WindowHandle FakeDesktop::AddLobby(std::string title) {
  const WindowHandle lobby = Add("#32770", std::move(title));
  Add("Button", "観戦(&F)", lobby);
  return lobby;
}

std::vector<WindowHandle> FakeDesktop::FindTopLevels(std::string_view className) {
  std::vector<WindowHandle> found;
  for (const auto& [h, w] : windows) {
    if (w.parent == 0 && w.className == className) found.push_back(h);
  }
  return found;
}

WindowHandle FakeDesktop::FindChild(WindowHandle parent, std::string_view className,
                                    std::optional<std::string_view> title) {
  for (const auto& [h, w] : windows) {
    if (w.parent == parent && w.className == className && (!title || w.title == *title)) return h;
  }
  return 0;
}

std::string FakeDesktop::Name(WindowHandle w) const {
  if (w == 0) return "null";
  const auto& fw = windows.at(w);
  return fw.title.empty() ? fw.className : fw.title;
}

std::string FakeDesktop::ReadTitle(WindowHandle window) {
  if (onReadTitle) onReadTitle(window);
  auto it = windows.find(window);
  return it == windows.end() ? std::string() : it->second.title.substr(0, 63);
}

GameDesktop::PutOutcome FakeDesktop::PutText(WindowHandle window, const std::string& text) {
  if (std::find(hung.begin(), hung.end(), window) != hung.end()) {
    journal.push_back("settext " + Name(window) + " gave up");
    return PutOutcome::NotTaken;
  }
  if (std::find(vanishing.begin(), vanishing.end(), window) != vanishing.end()) {
    journal.push_back("settext " + Name(window) + " gone");
    Remove(window);
    return PutOutcome::Gone;
  }
  auto it = windows.find(window);
  if (it == windows.end()) return PutOutcome::Gone;
  journal.push_back("settext " + Name(window) + " " + text);
  it->second.text = text;
  return PutOutcome::Taken;
}

std::optional<std::string> FakeDesktop::ReadText(WindowHandle window) {
  auto it = windows.find(window);
  if (it == windows.end()) return std::nullopt;
  return it->second.text;
}

void FakeDesktop::PostKey(WindowHandle window, bool down, std::uint16_t vk) {
  journal.push_back(std::string("key ") + Name(window) + (down ? " down " : " up ") + std::to_string(vk));
  // The game sends its input's line on Enter and empties the input.
  if (auto it = windows.find(window); it != windows.end() && down && vk == 13) it->second.text.clear();
}

void FakeCourier::Send(const std::string& text) {
  sent.push_back(text);
  const ChatDelivery result = DeliverChatLine(desktop_, text, [](int) {});
  if (result == ChatDelivery::NotTaken || result == ChatDelivery::Gone) notSent.push_back(text);
}

void FakeCourier::ReturnNotSent() {
  auto lines = std::move(notSent);
  notSent.clear();
  for (const auto& text : lines) NotSent(text);
}

void FakeDesktop::SendMouseButton(WindowHandle window, bool down) {
  journal.push_back(std::string("click ") + Name(window) + (down ? " down" : " up"));
  if (onMouseButton) onMouseButton(window, down);
}

int FakeDesktop::ListCount(WindowHandle list) {
  auto it = windows.find(list);
  return it == windows.end() ? 0 : static_cast<int>(it->second.items.size());
}

int FakeDesktop::ListSelect(WindowHandle list, int index) {
  journal.push_back("select " + std::to_string(index));
  auto it = windows.find(list);
  if (it == windows.end() || index < 0 || index >= static_cast<int>(it->second.items.size())) return -1;
  it->second.selection = index;
  return index;
}

std::string FakeDesktop::ListItemText(WindowHandle list, int index) {
  auto it = windows.find(list);
  if (it == windows.end() || index < 0 || index >= static_cast<int>(it->second.items.size())) return {};
  return it->second.items[static_cast<size_t>(index)];
}

std::string FakeLocale::ShortDate(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.year, t.month, t.day);
  return buf;
}

int FakeLocale::CompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto fold = [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return static_cast<int>(u >= 'A' && u <= 'Z' ? u + 32 : u);
    };
    const int d = fold(a[i]) - fold(b[i]);
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string FakeLocale::TextToUtf8(std::string_view text) {
  if (text.empty()) return {};
#ifdef _WIN32
  const int n = MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
  return out;
#else
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv: no CP932");
  std::string in(text), out(text.size() * 3 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t srcLeft = in.size(), dstLeft = out.size();
  const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("iconv: not code page 932");
  out.resize(out.size() - dstLeft);
  return out;
#endif
}

bool FakeLocale::ContainsText(std::string_view text, std::string_view pattern) {
  auto fold = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + 32 : u;
  };
  for (size_t at = 0; at + pattern.size() <= text.size(); at += IsLeadByte(text[at]) ? 2 : 1) {
    size_t i = 0;
    while (i < pattern.size() && fold(text[at + i]) == fold(pattern[i])) ++i;
    if (i == pattern.size()) return true;
  }
  return false;
}

void FakeClipboard::SetText(const std::string& t) {
  if (heldByOther) throw UserError("クリップボードを開くことができません");
  text = t;
}

std::optional<std::string> FakeSettings::Read(const std::string& path, std::string_view section,
                                              std::string_view key) {
  const std::vector<std::pair<std::string, std::string>>* keys = nullptr;
  if (section == "Form") {
    auto f = files.find(path);
    if (f != files.end()) keys = &f->second;
  } else if (auto f = sections.find(path); f != sections.end()) {
    if (auto s = f->second.find(std::string(section)); s != f->second.end()) keys = &s->second;
  }
  if (!keys) return std::nullopt;
  for (const auto& [k, v] : *keys) {
    if (k == key) return v;
  }
  return std::nullopt;
}

bool FakeSettings::Write(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view value) {
  if (failKey && *failKey == key) return false;
  const std::string where = section == "Form" ? std::string() : std::string(section) + ":";
  writes.push_back(where + std::string(key) + "=" + std::string(value));
  if (order) order->push_back("set " + std::string(key));
  if (section == "Form") {
    Set(path, std::string(key), std::string(value));
  } else {
    SetIn(path, std::string(section), std::string(key), std::string(value));
  }
  return true;
}

void FakeSettings::SetIn(const std::string& path, const std::string& section, const std::string& key,
                         const std::string& value) {
  auto& keys = sections[path][section];
  for (auto& [k, v] : keys) {
    if (k == key) {
      v = value;
      return;
    }
  }
  keys.emplace_back(key, value);
}

void FakeSettings::Set(const std::string& path, const std::string& key, const std::string& value) {
  auto& keys = files[path];
  for (auto& [k, v] : keys) {
    if (k == key) {
      v = value;
      return;
    }
  }
  keys.emplace_back(key, value);
}

FileContents FakeFiles::Read(const std::string& path) {
  if (unreadable.count(path)) return {ReadStatus::Unreadable, {}};
  auto it = files.find(path);
  if (it == files.end()) return {ReadStatus::Missing, {}};
  return {ReadStatus::Ok, it->second};
}

bool FakeFiles::WriteReplacing(const std::string& path, const std::string& bytes) {
  if (std::find(failWrites.begin(), failWrites.end(), path) != failWrites.end()) return false;
  files[path] = bytes;
  if (order) order->push_back("write " + path);
  return true;
}

bool FakeFiles::Append(const std::string& path, std::string_view bytes) {
  if (std::find(failAppends.begin(), failAppends.end(), path) != failAppends.end()) return false;
  files[path] += bytes;
  ++appends;
  return true;
}

std::vector<FolderEntry> FakeFiles::ListFolder(const std::string& folder) {
  std::vector<FolderEntry> out;
  const std::string prefix = folder.empty() || folder.back() == '\\' ? folder : folder + '\\';
  auto add = [&](const std::string& path, std::uint64_t size) {
    if (path.compare(0, prefix.size(), prefix) != 0) return;
    const std::string name = path.substr(prefix.size());
    if (name.empty() || name.find('\\') != std::string::npos) return;
    out.push_back({name, size});
  };
  for (const auto& [path, bytes] : files) add(path, bytes.size());
  for (const auto& [path, unused] : unreadable) add(path, 100);
  return out;
}

namespace {

class FakeReading : public FileReading {
 public:
  FakeReading(std::string bytes, std::size_t piece, std::size_t failAfter)
      : bytes_(std::move(bytes)), piece_(piece), failAfter_(failAfter) {}
  std::optional<std::size_t> Read(char* into, std::size_t n) override {
    if (at_ >= failAfter_) return std::nullopt;
    const std::size_t got = std::min({n, piece_, bytes_.size() - at_, failAfter_ - at_});
    std::memcpy(into, bytes_.data() + at_, got);
    at_ += got;
    return got;
  }

 private:
  std::string bytes_;
  std::size_t piece_, failAfter_, at_ = 0;
};

}  // namespace

std::unique_ptr<FileReading> FakeFiles::OpenForReading(const std::string& path) {
  if (unreadable.count(path)) return nullptr;
  auto it = files.find(path);
  if (it == files.end()) return nullptr;
  const auto fail = failReadsAfter.find(path);
  return std::make_unique<FakeReading>(it->second, readPiece,
                                       fail == failReadsAfter.end() ? SIZE_MAX : fail->second);
}

void FakeWork::RunWork(std::size_t stopAfter) {
  class FakeJob : public Job {
   public:
    FakeJob(FakeWork& work, std::size_t stopAfter) : work_(work), stopAfter_(stopAfter) {}
    bool Stopping() const override { return work_.stopped || posted_ >= stopAfter_; }
    void Post(std::function<void()> step) override {
      if (Stopping()) return;
      ++posted_;
      work_.steps.push_back(std::move(step));
    }

   private:
    FakeWork& work_;
    std::size_t stopAfter_, posted_ = 0;
  };
  if (!pending) return;
  const auto work = std::move(pending);
  pending = nullptr;
  FakeJob job(*this, stopAfter);
  work(job);
}

Harness::Harness() {
  IntakeEntries = IntakeExits = LoggedRows = 0;
  CountdownTicks = 0;
  pump.journal = &desktop.journal;
  pump.clock = &clock;
}

TForm2& Harness::Construct() {
  form = std::make_unique<TForm2>(platform);
  return *form;
}

TForm2& Harness::Start() {
  Construct().FormCreate();
  return *form;
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const UserError& e) {
    return e.what();
  }
  return {};
}

}  // namespace horone::testing
