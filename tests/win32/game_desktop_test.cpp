// ホロネ's game desktop port (src/win32/game_desktop.cpp) against the stand-in
// game client, run in its ANSI mode by the ctest entries that set
// HORONE_GAME_ANSI=1: the texts read from the game's windows and the text put
// into its chat input are exactly the code page 932 bytes, whatever ホロネ's
// own code page is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "horone_app.h"
#include "win32/game_desktop.h"

namespace horonetest {
namespace {

using namespace wintest;

// This file's narrow literals are code page 932 (-fexec-charset=CP932), as
// the core's texts are.
struct Item {
  std::wstring wide;
  std::string cp932;
};

TEST(GameDesktop, ReadsAndPutsTheGamesTextsByteForByte) {
  const Item items[] = {
      {L"3卓 プレイ中", "3卓 プレイ中"},
      {L"第12卓 表示ソフト 東南戦 プレイ中", "第12卓 表示ソフト 東南戦 プレイ中"},  // trail bytes 5C, over 15 bytes
      {L"ｱｲｳ 待機中", "ｱｲｳ 待機中"},                                        // single-byte kana
      {L"", ""},
  };
  const Item title = {L"第12卓 東南戦 喰断あり", "第12卓 東南戦 喰断あり"};
  const Item sent = {L"表示ソフト　よろしく～", "表示ソフト　よろしく～"};
  ASSERT_EQ(std::string("卓"), "\x91\xEC") << "this file is not compiled to code page 932";

  HoroneApp app;
  app.StartGame();
  std::wstring list = L"lobby list ";
  for (size_t i = 0; i < std::size(items); ++i) list += (i ? L"|" : L"") + items[i].wide;
  ASSERT_TRUE(app.GameCommand(toUtf8(list)));
  ASSERT_TRUE(app.GameCommand(toUtf8(L"table open " + title.wide)));
  ASSERT_NE(waitForTopLevelWindow({L"KatuGameMjMain", L"", app.Game().pid(), true}, kWait), nullptr)
      << "the table window did not open";

  horone::win32::Desktop desktop;
  const horone::WindowHandle table = desktop.FindTopLevel("KatuGameMjMain", std::nullopt);
  ASSERT_NE(table, 0u);
  EXPECT_EQ(desktop.ReadTitle(table), title.cp932);
  horone::WindowHandle lobby = 0;
  for (const horone::WindowHandle w : desktop.FindTopLevels("#32770")) {
    if (desktop.FindChild(w, "Button", "観戦(&F)")) lobby = w;
  }
  ASSERT_NE(lobby, 0u) << "no lobby with the spectate button found by its code page 932 title";
  EXPECT_EQ(desktop.ReadTitle(lobby), std::string("一般ロビー 東南戦ロビー").substr(0, 63));
  const horone::WindowHandle listBox = desktop.FindChild(lobby, "ListBox", std::nullopt);
  ASSERT_EQ(desktop.ListCount(listBox), static_cast<int>(std::size(items)));
  for (int i = 0; i < static_cast<int>(std::size(items)); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(desktop.ListSelect(listBox, i), i);
    EXPECT_EQ(desktop.ListItemText(listBox, i), items[i].cp932);
  }

  app.GameCommand("mark put");
  const horone::WindowHandle input = desktop.FindChild(table, "Edit", std::nullopt);
  EXPECT_EQ(desktop.PutText(input, sent.cp932), horone::GameDesktop::PutOutcome::Taken)
      << "the answering game's input did not take the text";
  ASSERT_TRUE(app.WaitJournal("settext table " + toUtf8(sent.wide)));
  // Read back byte for byte, as the courier reads it to see the Enter taken.
  EXPECT_EQ(desktop.ReadText(input), std::optional<std::string>(sent.cp932));
  if (HoroneApp::AnsiGame()) {
    // What the ANSI window procedure got, byte for byte.
    std::string hex;
    for (const char c : sent.cp932) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      hex += kDigits[static_cast<unsigned char>(c) >> 4];
      hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    EXPECT_TRUE(app.WaitJournal("bytes settext table " + hex));
  }
}

}  // namespace
}  // namespace horonetest
