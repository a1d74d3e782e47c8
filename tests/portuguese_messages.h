// The tool's messages in Portuguese inside a test's own process, from the
// catalog the build compiled beside the test, for as long as it lives.
#pragma once

#include <clocale>
#include <cstdlib>

#include "language/user_language.h"

namespace blocos_test {

class PortugueseMessages {
 public:
  PortugueseMessages() {
    setenv("LANGUAGE", "pt_BR", 1);
    blocos::use_the_users_language();
  }
  ~PortugueseMessages() {
    unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C");
  }
  PortugueseMessages(const PortugueseMessages&) = delete;
  PortugueseMessages& operator=(const PortugueseMessages&) = delete;
};

}  // namespace blocos_test
