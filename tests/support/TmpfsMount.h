#pragma once

#include "support/TempDir.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvane::test {

/// A tmpfs of the given size mounted on a fresh folder; unmounted at the end.
/// `mounted()` is false where mounting is refused. The tests run as root,
/// where file modes stop nothing, so read-only media are made this way.
class TmpfsMount {
public:
    explicit TmpfsMount(const std::string& size)
    {
        const std::string options = "size=" + size + ",mode=0777";
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            error_ = std::string("mounting a tmpfs was refused: ") + std::strerror(errno);
    }
    ~TmpfsMount()
    {
        if (mounted_)
            ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const noexcept { return mounted_; }
    /// Makes the mount read-only; false where that is refused.
    bool remountReadOnly()
    {
        if (::mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
            return true;
        error_ = std::string("remounting read-only was refused: ") + std::strerror(errno);
        return false;
    }
    const std::string& error() const noexcept { return error_; }
    std::string file(const std::string& name) const { return (dir_.path() / name).string(); }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string error_;
};

/// Shows the file `source` at `target` (which must exist) until it goes: a
/// writable file can so lie in a read-only folder.
class FileBindMount {
public:
    FileBindMount(const std::string& source, const std::string& target) : target_(target)
    {
        if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0)
            mounted_ = true;
        else
            error_ = std::string("bind-mounting a file was refused: ") + std::strerror(errno);
    }
    ~FileBindMount()
    {
        if (mounted_)
            ::umount2(target_.c_str(), MNT_DETACH);
    }
    FileBindMount(const FileBindMount&) = delete;
    FileBindMount& operator=(const FileBindMount&) = delete;

    bool mounted() const noexcept { return mounted_; }
    const std::string& error() const noexcept { return error_; }

private:
    std::string target_;
    bool mounted_ = false;
    std::string error_;
};

} // namespace orvane::test
