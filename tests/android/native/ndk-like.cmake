# A toolchain file that builds the app's native library on this machine the
# way the NDK's toolchain does, as far as a desktop can stand in for it:
# - clang with libc++ (the NDK's pair; c++_shared is libc++ as a shared
#   library), no language level of its own (the NDK's clang defaults below
#   C++20, as clang-14 does), the NDK's default compile flags;
# - packages, libraries and headers are searched only inside a sysroot, and
#   the sysroot here holds nothing: whatever the app's build does not make
#   from source it cannot find, as on the NDK, where no desktop package exists;
# - jni.h and <android/log.h>, which the NDK's sysroot provides to every
#   compile, come from the JDK and the distribution's android-liblog-dev, and
#   liblog is linked from the distribution's Linux build.
# ANDROID is left unset: SDL's own CMake would take its Android branch,
# which needs the NDK. The app's CMake does not need it to be in its
# Android form.
#
# The JDK's include folder is passed in as GF_JDK_INCLUDE (try_compile
# projects get it through CMAKE_TRY_COMPILE_PLATFORM_VARIABLES).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
# The NDK links a shared library with every symbol resolved, and finds
# liblog in its sysroot.
set(CMAKE_SHARED_LINKER_FLAGS_INIT
    "-stdlib=libc++ -L/usr/lib/x86_64-linux-gnu/android -Wl,--no-undefined -Wl,--gc-sections -Wl,-z,noexecstack -Wl,-z,relro -Wl,-z,now")
# What the NDK's toolchain adds to every compile, less -DANDROID (it would
# send SDL's sources down their Android branch).
string(APPEND CMAKE_C_FLAGS_INIT " -fdata-sections -ffunction-sections -funwind-tables -fstack-protector-strong"
       " -no-canonical-prefixes -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security")
string(APPEND CMAKE_CXX_FLAGS_INIT " ${CMAKE_C_FLAGS_INIT}")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GF_JDK_INCLUDE)
if(NOT GF_JDK_INCLUDE)
  message(FATAL_ERROR "GF_JDK_INCLUDE: the JDK's include folder (the one with jni.h)")
endif()
set(gf_sysroot_headers ${GF_JDK_INCLUDE} ${GF_JDK_INCLUDE}/linux /usr/include/android)
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${gf_sysroot_headers})
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${gf_sysroot_headers})

# The NDK's search limits, with a sysroot that holds no packages.
set(CMAKE_FIND_ROOT_PATH ${CMAKE_CURRENT_LIST_DIR}/no-sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The NDK has no pkg-config files either.
set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_CURRENT_LIST_DIR}/no-sysroot)
set(ENV{PKG_CONFIG_PATH} "")
