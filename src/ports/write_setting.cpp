#include "ports/write_setting.h"

#include "base/error.h"
#include "base/text.h"

namespace horone {

void WriteSetting(Platform& platform, const std::string& path, const char* section, const char* key,
                  const std::string& value) {
  if (!platform.settings.Write(path, section, key, value)) {
    throw UserError(Format1("%s に書き込めません", platform.locale.PathForDisplay(path)));
  }
}

std::optional<std::string> OptionalSection::Read(Platform& platform, const std::string& path, const char* key) {
  std::optional<std::string> value = platform.settings.Read(path, name_, key);
  if (value) stored_ = true;
  return value;
}

}  // namespace horone
