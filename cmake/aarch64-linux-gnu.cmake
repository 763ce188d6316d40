# Cross-builds the program and its tests for 64-bit ARM Linux on Debian with
# g++-aarch64-linux-gnu, and runs what it builds under qemu-user
# (qemu-aarch64, with the cross toolchain's own folder as the system root):
#   cmake --preset arm64 && cmake --build --preset arm64 && ctest --preset arm64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KESTRELX_ARM_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${KESTRELX_ARM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KESTRELX_ARM_TRIPLET}-g++)

set(KESTRELX_ARM_ROOT /usr/${KESTRELX_ARM_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${KESTRELX_ARM_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's GoogleTest is built for the host; the tests build their own from
# the sources Debian ships beside it (package googletest, which libgtest-dev
# brings along).
set(KESTRELX_GTEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources to build for the target, where the host's cannot be linked")

# What runs a built ARM program on this machine: the unit tests, their
# discovery, and the end-to-end tests' runs of kestrelx.
find_program(KESTRELX_QEMU_ARM qemu-aarch64)
if(KESTRELX_QEMU_ARM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRELX_QEMU_ARM} -L ${KESTRELX_ARM_ROOT})
endif()
