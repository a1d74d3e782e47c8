// Choosing the message locale and finding the catalogs.
#include "language/user_language.h"

#include <libintl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "language/messages.h"

namespace blocos {

namespace {

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The build tree keeps the compiled catalogs in locale/ beside the tool;
// an installed tool finds them at the same place relative to its own folder
// as the install put them, wherever the tree was installed.
std::string catalog_folder() {
  char path[PATH_MAX];
  ssize_t size = readlink("/proc/self/exe", path, sizeof path);
  if (size <= 0 || static_cast<std::size_t>(size) == sizeof path) {
    return BLOCOS_INSTALLED_LOCALE_DIR;
  }
  std::string folder(path, static_cast<std::size_t>(size));
  folder.erase(folder.rfind('/'));
  if (is_directory(folder + "/locale")) return folder + "/locale";
  return folder + "/" BLOCOS_LOCALE_FROM_BINARY_DIR;
}

bool is_c_locale(const char* name) {
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

}  // namespace

void use_the_users_language() {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  // gettext ignores LANGUAGE while the messages' locale is C, as it is when
  // no locale is set at all; someone who names a language still means it,
  // so the messages then use C.UTF-8, the UTF-8 locale every system has.
  const char* language = std::getenv("LANGUAGE");
  if (language != nullptr && *language != '\0' &&
      is_c_locale(std::setlocale(LC_MESSAGES, nullptr))) {
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    if (is_c_locale(std::setlocale(LC_CTYPE, nullptr))) std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  bindtextdomain(kTextDomain, catalog_folder().c_str());
}

}  // namespace blocos
