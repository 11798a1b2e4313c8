/*
 * Tells why a serial device cannot be opened, as far as its permissions show. A device that exists
 * but that access() refuses with EACCES gets permissionDenied, its owning group and the user's
 * name.
 */
#include "platform/port_access.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kor::platform {

namespace {

// A failed or empty lookup gives the group number as text.
std::string GroupName(gid_t gid) {
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->gr_name;
    return std::to_string(gid);
}

// The effective user's name; failing that, USER; failing that, the number.
std::string UserName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    const char* fromEnv = std::getenv("USER");
    return fromEnv != nullptr ? fromEnv : std::to_string(geteuid());
}

}  // namespace

std::string SerialDevicePath(const std::string& device) {
    return device.find('/') == std::string::npos ? "/dev/" + device : device;
}

kor::instrument::PortOpenFailure DescribeOpenFailure(const std::string& device) {
    kor::instrument::PortOpenFailure failure;
    const std::string path = SerialDevicePath(device);
    struct stat status {};
    // A device that does not exist, or cannot be examined, leaves the failure empty.
    if (stat(path.c_str(), &status) != 0) return failure;
    // access() asks with the real user's rights, which is who opens the port here.
    if (access(path.c_str(), R_OK | W_OK) == 0 || errno != EACCES) return failure;
    failure.permissionDenied = true;
    failure.group = GroupName(status.st_gid);
    failure.user = UserName();
    return failure;
}

}  // namespace kor::platform
