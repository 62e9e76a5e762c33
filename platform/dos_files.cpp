/*
 * Gives the show DOS file handles 5 to 19 backed by host descriptors held in one fixed table.
 * dos_open takes the lowest free handle and binds it only to a regular file. dos_read, dos_seek
 * and dos_close find the descriptor through slot, which turns away the standard-device handles,
 * out-of-range numbers and free slots. Host errno values become DOS codes through from_errno.
 */
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// DOS gives handles 0 to 4 to the standard devices; files start at 5.
constexpr int FIRST_HANDLE = 5;
constexpr int HANDLES = 20;
// Storing the descriptor plus one keeps 0 free for "unused", since host descriptor 0 is itself
// valid.
int descriptor[HANDLES] = {};  // 0: free, else host descriptor + 1

int* slot(word handle) {
    if (handle < FIRST_HANDLE || handle >= HANDLES || descriptor[handle] == 0) return nullptr;
    return &descriptor[handle];
}

// Any errno not listed, such as EACCES, is reported as access denied.
word from_errno(int e) {
    switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: return DOS_FILE_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_TOO_MANY_OPEN_FILES;
    default: return DOS_ACCESS_DENIED;
    }
}

}  // namespace

word dos_open(const char* path, word* handle) {
    int h = FIRST_HANDLE;
    while (h < HANDLES && descriptor[h] != 0) ++h;
    // All 15 handles from 5 to 19 are in use.
    if (h == HANDLES) return DOS_TOO_MANY_OPEN_FILES;
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return from_errno(errno);
    struct stat st;
    // The type is checked on the opened descriptor, not the path, so it describes the very file
    // that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return DOS_NOT_A_FILE;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Blocking reads come back for the life of the handle; if F_GETFL fails the flag is left as it
    // was.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    descriptor[h] = fd + 1;
    *handle = static_cast<word>(h);
    return 0;
}

word dos_read(word handle, void* buffer, dword bytes, dword* got) {
    *got = 0;
    int* d = slot(handle);
    if (!d) return DOS_INVALID_HANDLE;
    char* to = static_cast<char*>(buffer);
    // Short reads add up until `bytes` are in or the file ends. A failure after a partial read
    // returns a fault with `*got` already counting the bytes stored.
    while (*got < bytes) {
        const ssize_t n = ::read(*d - 1, to + *got, bytes - *got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return DOS_READ_FAULT;
        if (n == 0) break;
        *got += static_cast<dword>(n);
    }
    return 0;
}

word dos_seek(word handle, std::int64_t offset, byte origin, std::uint64_t* position) {
    int* d = slot(handle);
    if (!d) return DOS_INVALID_HANDLE;
    int whence;
    switch (origin) {
    case DOS_SEEK_SET: whence = SEEK_SET; break;
    case DOS_SEEK_CUR: whence = SEEK_CUR; break;
    case DOS_SEEK_END: whence = SEEK_END; break;
    default: return DOS_INVALID_ORIGIN;
    }
    // A failed lseek, such as a target before the start (EINVAL), is reported as access denied.
    const off_t at = ::lseek(*d - 1, static_cast<off_t>(offset), whence);
    if (at < 0) return DOS_ACCESS_DENIED;
    *position = static_cast<std::uint64_t>(at);
    return 0;
}

word dos_close(word handle) {
    int* d = slot(handle);
    if (!d) return DOS_INVALID_HANDLE;
    ::close(*d - 1);
    *d = 0;
    return 0;
}

const char* dos_error_text(word error) {
    switch (error) {
    case 0: return "no error";
    case DOS_INVALID_ORIGIN: return "invalid seek origin";
    case DOS_FILE_NOT_FOUND: return "file not found";
    case DOS_TOO_MANY_OPEN_FILES: return "too many open files";
    case DOS_ACCESS_DENIED: return "access denied";
    case DOS_INVALID_HANDLE: return "invalid handle";
    case DOS_NOT_A_FILE: return "not a regular file";
    case DOS_READ_FAULT: return "read fault";
    default: return "error";
    }
}

void dos_files_reset() {
    // Free handles make dos_close return invalid handle, which is ignored here.
    for (int h = FIRST_HANDLE; h < HANDLES; ++h) dos_close(static_cast<word>(h));
}
