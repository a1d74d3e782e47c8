// The reading rule: what the passes see of the input's bytes.
#include <algorithm>

#include "program.h"

namespace blocos {

namespace {
constexpr char kCtrlZ = 26;
}

Program::Program(std::string bytes) : text_(std::move(bytes)) {
  std::size_t ctrl_z = text_.find(kCtrlZ);
  if (ctrl_z != std::string::npos) text_.resize(ctrl_z);
  text_.erase(std::remove(text_.begin(), text_.end(), '\r'), text_.end());
  starts_.reserve(static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')) + 2);
  for (std::size_t at = text_.find('\n'); at != std::string::npos;
       at = text_.find('\n', at + 1)) {
    starts_.push_back(at + 1);
  }
  if (starts_.back() != text_.size()) starts_.push_back(text_.size());
}

}  // namespace blocos
