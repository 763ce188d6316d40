# Cross-builds the 64-bit Windows console program kestrelx.exe on Debian with
# mingw-w64 (package g++-mingw-w64-x86-64-posix):
#   cmake --preset windows && cmake --build --preset windows
# The -posix compilers are the variant whose runtime has std::thread; the
# plain names point at the one without it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KESTRELX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KESTRELX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRELX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTRELX_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KESTRELX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC for Windows does not align its stack frames to 32 bytes, so a 32-byte
# vector it spills to the stack may stand at an address the aligned moves
# fault on; the assembler writes every aligned vector move as its unaligned
# twin, which is as fast on aligned data (binutils 2.38 and later).
set(CMAKE_C_FLAGS_INIT -Wa,-muse-unaligned-vector-move)
set(CMAKE_CXX_FLAGS_INIT -Wa,-muse-unaligned-vector-move)

# One file that runs anywhere: the C++ and threads runtimes linked in, no DLLs
# to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# What runs a built Windows program on this machine, for tests and tools run
# at build time.
find_program(KESTRELX_WINE wine)
if(KESTRELX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRELX_WINE})
endif()
