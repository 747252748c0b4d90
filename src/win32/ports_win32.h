// The platform ports on user32 and kernel32, a room each.
#pragma once

#include "win32/clipboard_dialogs.h"
#include "win32/clock_locale.h"
#include "win32/files_settings.h"
#include "win32/game_desktop.h"
#include "win32/pump_timers_hook.h"
