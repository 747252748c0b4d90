#include "app/about_box.h"

#include "app/version.h"

namespace horone {

TAboutBox::TAboutBox()
    : Form("AboutBox", "バージョン情報", 248, 213),
      Panel1("Panel1", this, {8, 8, 233, 161}, 0),
      ProgramIcon("ProgramIcon", &Panel1, {8, 8, 65, 57}),
      ProductName("ProductName", &Panel1, {88, 16, 0, 0}, HORONE_NAME),
      Version("Version", &Panel1, {88, 40, 0, 0}, "Version " HORONE_VERSION),
      Copyright("Copyright", &Panel1, {8, 80, 0, 0}, "Copyright (C) 2026 ホロネ開発チーム"),
      Comments("Comments", &Panel1, {8, 104, 217, 0}, "オンライン麻雀のためのチャットツール"),
      Edit1("Edit1", &Panel1, {8, 128, 217, 17}, 0),
      OKButton("OKButton", this, {87, 180, 75, 25}, 1, "OK") {
  SetFrame(0, 0);  // the box's size is its client area; the view adds the frame
  Panel1.SetBevels(Bevel::Lowered, Bevel::Raised);
  Edit1.SetReadOnly(true);
  Edit1.SetBorder(false);
  Edit1.SetTabStop(false);
  Edit1.SetTextSilently("https://horone.example/");
  OKButton.SetDefault(true);
  OKButton.onClick = [this] { Close(); };
}

}  // namespace horone
