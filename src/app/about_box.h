// The About box: layout only. TForm2 shows it (About1Click).
#pragma once

#include "widgets/widgets.h"

namespace horone {

class TAboutBox : public Form {
 public:
  TAboutBox();
  Panel Panel1;
  Image ProgramIcon;
  Label ProductName;
  Label Version;
  Label Copyright;
  Label Comments;
  Edit Edit1;
  Button OKButton;
};

}  // namespace horone
