/*
 * Pulls a file into a string through raw POSIX reads, retrying a read cut short by a signal, and
 * returns a status.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

FileRead ReadFileBounded(const std::string& path, size_t maxBytes, std::string& text, int& error) {
    error = 0;
    text.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return FileRead::CannotOpen;
    }
    char buffer[65536];
    FileRead result = FileRead::Ok;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            result = FileRead::CannotRead;
            break;
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
        // Checked after the append: a file of exactly maxBytes passes, and on TooLarge text still
        // holds up to 65536 bytes past the limit.
        if (text.size() > maxBytes) {
            result = FileRead::TooLarge;
            break;
        }
    }
    ::close(fd);
    return result;
}

}  // namespace engine
