// The program's name and version, the one place of each: the main window's
// caption, the About box, the messages' title (win32/) and the version
// resource (win32/res/horone.rc) take them from here, and CMake reads the
// version from here. Plain macros, so that the resource script reads them too.
#pragma once

#define HORONE_NAME "ホロネ"
#define HORONE_VERSION "1.01"
