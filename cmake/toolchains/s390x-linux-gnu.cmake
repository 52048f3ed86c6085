# 64-bit big-endian Linux (IBM Z): Debian's cross compiler, the tests run
# under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(ZELK_CROSS_TRIPLE s390x-linux-gnu)
set(ZELK_CROSS_EMULATOR qemu-s390x)
include("${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake")
