// Writing one key of the settings file, as every setting is written.
#pragma once

#include <string>

#include "ports/ports.h"

namespace horone {

// Writes `value`; a file that cannot be written is the error
// "<path> に書き込めません".
void WriteSetting(Platform& platform, const std::string& path, const char* section, const char* key,
                  const std::string& value);

}  // namespace horone
