// A result's temporary file: written beside the result, and put in its
// place only once it is whole, with the previous result kept aside until
// the caller knows the whole set of results can stay.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "driver/file_system.h"
#include "driver/signal_cleanup.h"

namespace blocos {

class TemporaryFile {
 public:
  // Opens a temporary file in the folder of `name`. Where the file system
  // allows it the file has no name (O_TMPFILE), so that a run that ends
  // in any way leaves nothing of it; elsewhere it is a hidden file beside
  // `name`, removed if a signal ends the run. errno if it was not created.
  TemporaryFile(FileSystem& fs, std::string name);
  // Removes whatever the temporary name still holds: the file itself, or
  // the previous result once this one is in its place.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool created() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }

  // Gives the file the permissions of the result it replaces, a name beside
  // it, and closes it. False (and errno) if any of that failed.
  bool prepare();
  // Puts the file in place of the result; the previous result, if any, now
  // has the temporary name. False (and errno) if nothing changed.
  bool put_in_place();
  // Puts the previous result back, as it was before put_in_place().
  void put_back();

 private:
  // Tries the hidden names beside the result in turn until `make` gives
  // the file one; a failure other than a name in use ends the search.
  // False (and errno) if no name was made.
  bool take_a_name(const std::function<bool(const std::string&)>& make);
  bool open_named();
  bool give_name();
  std::string candidate(int attempt) const;

  FileSystem& fs_;
  std::string name_;
  std::string folder_;   // name_'s folder, "" for the working one
  std::string path_;     // the temporary name, once there is one
  std::optional<RemovedOnSignal> removed_;  // while path_ holds a file
  int fd_ = -1;
  // What the result's name held before: a file to keep aside until the
  // whole set is in place, nothing, or something a rename replaces (or
  // refuses, as a folder).
  enum class Previous { kFile, kNothing, kOther } previous_ = Previous::kNothing;
  bool exchanged_ = false;  // the previous result is at path_
  bool renamed_ = false;    // path_ is now the result
};

}  // namespace blocos
