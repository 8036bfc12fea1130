#pragma once
#include <sys/types.h>

#include <string>

// Where the POSIX file layer's files are kept beyond the process. On a desktop the file
// system keeps them and these are its own calls (file_store_posix.cpp); in a browser the
// files live in the page's memory and are kept in the site's storage, which its tabs
// share (file_store_web.cpp).
namespace platform::fileops::store {

// Before a file is opened or looked at by its path: takes in what another copy of the
// game kept there since.
void Refresh(const std::string& path);
// After a change to the file is whole (the record replaced, a log line written and the
// log closed): the change lasts before this returns.
void Keep(const std::string& path);
// The advisory lock that copies of the game take on the file `name` in the folder `dir`
// (-1 when unknown), open as `fd`, without waiting: shared to read it, exclusive to change
// it. 0 when taken, else -1 with errno (EWOULDBLOCK while another copy holds it). Only an
// account that may change the file can hold up its writers. A file locked is also
// brought up to date with what other copies kept.
int Lock(int dir, const std::string& name, int fd, bool exclusive);
// The descriptor is about to be closed; its lock goes with it.
void Closing(int fd);
// Takes room on the disk for `length` more bytes from `offset`, the size unchanged: 0,
// or -1 with errno.
int Reserve(int fd, off_t offset, off_t length);
// A short wait between two tries for a lock.
void Pause();

}  // namespace platform::fileops::store
