/*
 * Reads and replaces whole files through descriptors, giving system failures back as text and
 * success as an empty string. Reading checks the kind and size on the open descriptor, so what was
 * checked is what is read. Writing fills a sibling file, closes it, and only then renames it over
 * the target; the failures after that file is opened and found regular remove it again.
 */
#include "sim/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim::files {

namespace {

// The link case arises only from lstat in writeRegular: readRegular uses fstat after open has
// followed any link, so a link to a regular file is read.
std::string kindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (S_ISLNK(st.st_mode)) return "it is a link, not a regular file";
  return "it is not a regular file";
}

// Owns one descriptor and closes it on every return path; after release it holds -1, so the
// destructor does nothing.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Exact multiples of 1048576 are shown in MiB: 2097152 gives "2 MiB", 1500000 gives "1500000
// bytes".
std::string sizeText(std::size_t bytes) {
  return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

}  // namespace

std::string readRegular(const std::string& path, std::size_t maxBytes, std::string& text) {
  // Not blocking: opening a FIFO for reading would wait for a writer.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return std::string("cannot read it: ") + std::strerror(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::string("cannot read it: ") + std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return kindOf(st);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    return "it is larger than " + sizeText(maxBytes) + ", the most that is read";
  }
  // Earlier failures leave the caller's text untouched; a failure in the loop leaves the part read
  // so far.
  text.clear();
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::string("cannot read it: ") + std::strerror(errno);
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the bound too.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
      return "it is larger than " + sizeText(maxBytes) + ", the most that is read";
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return {};
}

std::string writeRegular(const std::string& path, std::string_view text) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kindOf(st);
  const std::string temp = path + ".tmp";
  // Never through a link, never waiting on a FIFO: only a regular file is written.
  Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (fd.get() < 0) return std::string("cannot write it: ") + std::strerror(errno);
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return "cannot write it: " + temp + " is not a regular file";
  // The error comes by value, so errno is taken before close and remove can change it.
  auto fail = [&](int error) {
    ::close(fd.release());
    std::remove(temp.c_str());
    return std::string("cannot write it: ") + std::strerror(error);
  };
  // A write may take fewer bytes than asked, so the next one starts at done. Empty text skips the
  // loop and yields an empty file.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd.release()) != 0) {
    const int error = errno;
    std::remove(temp.c_str());
    return std::string("cannot write it: ") + std::strerror(error);
  }
  // Looked at again just before: the target may have become something else meanwhile.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::remove(temp.c_str());
    return kindOf(st);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::remove(temp.c_str());
    return std::string("cannot write it: ") + std::strerror(error);
  }
  return {};
}

}  // namespace sim::files
