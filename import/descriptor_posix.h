#pragma once
// An open POSIX file descriptor, closed with its owner. Only the *_posix.cpp
// files of the importers include this.
#include <unistd.h>

namespace disc {

class Descriptor {
public:
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }
    // Closes now, so that a failed close of a written file is seen.
    bool close() {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

}  // namespace disc
